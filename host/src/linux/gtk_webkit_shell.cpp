// The desktop shell on Linux: GTK 3 window, WebKitGTK web view, the page's
// custom scheme and the bridge's message channel.
#include "../bridge.h"
#include "../desktop_shell.h"
#include "../window_commands.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

namespace parlavista::embedded {
std::optional<std::string_view> parlavista_file(std::string_view name);
}

namespace parlavista::host {

namespace {

template <typename T>
struct GUnref {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GPtr = std::unique_ptr<T, GUnref<T>>;

bool isOwnOrigin(const char* uri) {
  if (!uri) return false;
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return false;
  const char* host = g_uri_get_host(parsed);
  const bool own =
      g_strcmp0(g_uri_get_scheme(parsed), DesktopShell::kScheme) == 0 && g_strcmp0(host, DesktopShell::kHost) == 0;
  g_uri_unref(parsed);
  return own;
}

// Addresses handed to the system browser when the user follows a link.
bool opensInBrowser(const char* uri) {
  return g_str_has_prefix(uri, "https://") || g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "mailto:");
}

class GtkMainWindow final : public HostWindow {
 public:
  GtkMainWindow(GtkWindow* window, WebKitWebView* view) : window_(window), view_(view) {
    // Each new press in the page may start one window move.
    g_signal_connect(view_, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                       static_cast<GtkMainWindow*>(self)->moveStartedByPress_ = false;
                       return FALSE;
                     }),
                     this);
  }

  bool isVisible() const override { return gtk_widget_get_visible(GTK_WIDGET(window_)); }
  // A hidden window comes back where it was, at the size it had: the window
  // manager would otherwise place it afresh.
  void show() override {
    if (!gtk_widget_get_visible(GTK_WIDGET(window_)) && hiddenAt_) {
      gtk_window_move(window_, hiddenAt_->x, hiddenAt_->y);
      gtk_window_resize(window_, hiddenAt_->width, hiddenAt_->height);
    }
    gtk_widget_show(GTK_WIDGET(window_));
  }
  void hide() override {
    if (gtk_widget_get_visible(GTK_WIDGET(window_))) {
      GdkRectangle at{};
      gtk_window_get_position(window_, &at.x, &at.y);
      gtk_window_get_size(window_, &at.width, &at.height);
      hiddenAt_ = at;
    }
    gtk_widget_hide(GTK_WIDGET(window_));
  }
  void minimize() override { gtk_window_iconify(window_); }
  void unminimize() override { gtk_window_deiconify(window_); }
  void setFocus() override {
    gtk_window_present_with_time(window_, gtk_get_current_event_time());
    gtk_widget_grab_focus(focus_);
  }
  // What takes the focus when the window gets it: the web view, or the
  // message shown in its place.
  void focusOn(GtkWidget* widget) { focus_ = widget; }
  void close() override { gtk_window_close(window_); }
  void toggleMaximize() override {
    if (gtk_window_is_maximized(window_)) gtk_window_unmaximize(window_);
    else gtk_window_maximize(window_);
  }
  // A move follows the pointer only while the button is held: a request that
  // arrives after the release (a tap) starts nothing, and one press starts at
  // most one move, whoever asks for it.
  void startDragging(std::optional<LogicalPosition> from) override {
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window_));
    if (!gdkWindow) throw HostError(HostErrorCode::WindowState, "window is not realized");
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdkWindow));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) throw HostError(HostErrorCode::WindowState, "no pointer");
    GdkModifierType buttons{};
    gdk_window_get_device_position(gdkWindow, pointer, nullptr, nullptr, &buttons);
    if (!(buttons & GDK_BUTTON1_MASK)) throw HostError(HostErrorCode::WindowState, "the button is not held");
    if (moveStartedByPress_) throw HostError(HostErrorCode::WindowState, "this press already moves the window");
    moveStartedByPress_ = true;
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    if (from) {
      x = static_cast<int>(from->x);
      y = static_cast<int>(from->y);
    }
    gtk_window_begin_move_drag(window_, GDK_BUTTON_PRIMARY, x, y, gtk_get_current_event_time());
  }
  void setSize(LogicalSize size) override {
    gtk_window_resize(window_, static_cast<int>(size.width), static_cast<int>(size.height));
  }
  void setPosition(LogicalPosition position) override {
    gtk_window_move(window_, static_cast<int>(position.x), static_cast<int>(position.y));
  }
  double scaleFactor() const override { return gtk_widget_get_scale_factor(GTK_WIDGET(window_)); }
  // GTK sets the window's _NET_WM_WINDOW_OPACITY, which a compositing window
  // manager honours; without one the window stays opaque.
  void setOpacity(double opacity) override { gtk_widget_set_opacity(GTK_WIDGET(window_), opacity); }
  bool isComposited() const override { return gdk_screen_is_composited(gtk_widget_get_screen(GTK_WIDGET(window_))); }
  void setTextZoom(double zoom) override {
    webkit_settings_set_zoom_text_only(webkit_web_view_get_settings(view_), TRUE);
    webkit_web_view_set_zoom_level(view_, zoom);
  }
  PhysicalPosition outerPosition() const override {
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window_));
    if (!gdkWindow) throw HostError(HostErrorCode::WindowState, "window is not realized");
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdkWindow, &frame);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    return {frame.x * scale, frame.y * scale};
  }

 private:
  GtkWindow* window_;
  WebKitWebView* view_;
  GtkWidget* focus_ = GTK_WIDGET(view_);
  bool moveStartedByPress_ = false;
  std::optional<GdkRectangle> hiddenAt_;
};

// One pending bridge reply: holds the WebKit reply object until the host answers.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  void answer(const std::string& text) {
    GPtr<JSCValue> value(jsc_value_new_string(context, text.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
  }
};

// The web process's own memory (its private pages) above which WebKit starts
// releasing caches and collecting garbage: the page itself needs far less.
constexpr guint kWebProcessMemoryLimitMB = 96;
// How often the web process measures its memory against that limit. Each
// measurement walks the process's whole memory map and, above the limit,
// releases caches and collects garbage: 15 to 45 ms of CPU time each time, as
// much as the rest of the idle program uses in several minutes. The page
// grows only while the player works with it, and the web process collects its
// own garbage meanwhile, so a quarter of an hour between checks costs little.
constexpr gdouble kWebProcessMemoryPollSeconds = 900;

class GtkWebKitShell final : public DesktopShell {
 public:
  GtkWebKitShell(const ShellOptions& options, std::vector<std::string> arguments)
      : options_(options), arguments_(std::move(arguments)) {}

  HostWindow* findWindow(std::string_view label) override {
    return label == kMainWindowLabel && mainWindow_ ? mainWindow_.get() : nullptr;
  }

  void post(std::function<void()> task) override {
    auto* heap = new std::function<void()>(std::move(task));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }

  // The primary selection (the text the player selected last), else the
  // clipboard's text.
  void readCopiedText(std::function<void(std::string)> done) override {
    struct Request {
      std::function<void(std::string)> done;
      bool triedClipboard = false;
    };
    GtkClipboard* primary = gtk_clipboard_get(GDK_SELECTION_PRIMARY);
    gtk_clipboard_request_text(
        primary,
        +[](GtkClipboard*, const gchar* text, gpointer data) {
          auto* request = static_cast<Request*>(data);
          bool blank = true;
          for (const gchar* c = text; c && *c && blank; ++c) blank = g_ascii_isspace(*c);
          if (blank && !request->triedClipboard) {
            request->triedClipboard = true;
            gtk_clipboard_request_text(
                gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
                +[](GtkClipboard*, const gchar* clipboardText, gpointer data) {
                  std::unique_ptr<Request> request(static_cast<Request*>(data));
                  request->done(clipboardText ? clipboardText : "");
                },
                request);
            return;
          }
          std::unique_ptr<Request> owned(request);
          owned->done(text ? text : "");
        },
        new Request{std::move(done)});
  }

  std::string bridgeTransportScript() const override {
    const auto script = embedded::parlavista_file("webkit_transport.js");
    if (!script) throw HostError(HostErrorCode::MissingAsset, "missing embedded script webkit_transport.js");
    return std::string(*script);
  }

  void run(const StartupData& data, Bridge& bridge, const std::function<void()>& setup) override {
    data_ = &data;
    bridge_ = &bridge;
    // The page starts loading (and the web process starting) before the
    // window is built: the two overlap.
    buildWebContext();
    buildView();
    startUri_ = std::string(kScheme) + "://" + kHost + "/" + (data.window.page == "index.html" ? "" : data.window.page);
    webkit_web_view_load_uri(view_, startUri_.c_str());
    buildWindow();
    if (data.window.visible) gtk_widget_show_all(GTK_WIDGET(window_));
    if (data.window.focused) gtk_widget_grab_focus(GTK_WIDGET(view_));
    setup();
    gtk_main();
    mainWindow_.reset();
  }

 private:
  void buildWebContext() {
    // One small trusted page from the program's own files: nothing is kept on
    // disk (ephemeral data), nothing cached for later pages (document viewer),
    // and the web process gives memory back early (see kWebProcessMemoryLimitMB).
    GPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new_ephemeral());
    WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(pressure, kWebProcessMemoryLimitMB);
    webkit_memory_pressure_settings_set_poll_interval(pressure, kWebProcessMemoryPollSeconds);
    context_ = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(),
                                               "memory-pressure-settings", pressure, nullptr));
    webkit_memory_pressure_settings_free(pressure);
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_register_uri_scheme(context_, kScheme, &GtkWebKitShell::serveAsset, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    // Secure: the page is a secure context (asynchronous clipboard writes need it).
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
    if (options_.automation) {
      webkit_web_context_set_automation_allowed(context_, TRUE);
      g_signal_connect(context_, "automation-started", G_CALLBACK(&GtkWebKitShell::onAutomationStarted), this);
    }
  }

  void buildView() {
    content_ = webkit_user_content_manager_new();
    const std::string allowed = std::string(kScheme) + "://" + kHost + "/*";
    const char* allowList[] = {allowed.c_str(), nullptr};
    for (const std::string& source : data_->pageScripts) {
      WebKitUserScript* script =
          webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList, nullptr);
      webkit_user_content_manager_add_script(content_, script);
      webkit_user_script_unref(script);
    }
    webkit_user_content_manager_register_script_message_handler_with_reply(content_, "parlavista", nullptr);
    g_signal_connect(content_, "script-message-with-reply-received::parlavista",
                     G_CALLBACK(&GtkWebKitShell::onBridgeMessage), this);

    WebKitSettings* webSettings = webkit_settings_new();
    webkit_settings_set_javascript_can_access_clipboard(webSettings, TRUE);
    webkit_settings_set_enable_developer_extras(webSettings, FALSE);
    // One page that never navigates and plays nothing: no back-forward cache,
    // no media or WebGL machinery.
    webkit_settings_set_enable_page_cache(webSettings, FALSE);
    webkit_settings_set_enable_media(webSettings, FALSE);
    webkit_settings_set_enable_webaudio(webSettings, FALSE);
    webkit_settings_set_enable_webgl(webSettings, FALSE);
    // The page is flat 2-D: without GPU compositing it looks the same and the
    // first frame comes sooner (no GL set-up in the web process).
    webkit_settings_set_hardware_acceleration_policy(webSettings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                         content_, "settings", webSettings, "is-controlled-by-automation",
                                         options_.automation ? TRUE : FALSE, nullptr));
    g_object_unref(webSettings);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkWebKitShell::onDecidePolicy), this);
    g_signal_connect(view_, "context-menu", G_CALLBACK(&GtkWebKitShell::onContextMenu), nullptr);
    g_signal_connect(view_, "close", G_CALLBACK(+[](WebKitWebView*, gpointer self) {
                       auto* shell = static_cast<GtkWebKitShell*>(self);
                       if (shell->window_) gtk_widget_destroy(GTK_WIDGET(shell->window_));
                     }),
                     this);
    if (!data_->window.dropsReachPage) gtk_drag_dest_unset(GTK_WIDGET(view_));
    caretBlinkTimeOut();
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&GtkWebKitShell::onWebProcessTerminated), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&GtkWebKitShell::onLoadChanged), this);
  }

  // The caret stops blinking a while after the player's last key or click
  // (GTK's gtk-cursor-blink-timeout, which the web view does not apply
  // itself): each blink repaints the page and wakes every process. The blink
  // period becomes so long that the caret stays drawn; the next key or click
  // brings the player's own period back.
  void caretBlinkTimeOut() {
    GtkSettings* settings = gtk_settings_get_default();
    gboolean blink = FALSE;
    g_object_get(settings, "gtk-cursor-blink", &blink, "gtk-cursor-blink-time", &caretBlinkTime_,
                 "gtk-cursor-blink-timeout", &caretBlinkTimeOut_, nullptr);
    if (!blink || caretBlinkTimeOut_ <= 0 || caretBlinkTimeOut_ == G_MAXINT) return;
    auto wake = +[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
      static_cast<GtkWebKitShell*>(self)->caretWake();
      return FALSE;
    };
    for (const char* signal : {"key-press-event", "button-press-event", "focus-in-event"})
      g_signal_connect(view_, signal, G_CALLBACK(wake), this);
    caretWake();
  }

  // A day: drawn, the caret stays so for twelve hours.
  static constexpr gint kCaretAsleepBlinkMs = 24 * 60 * 60 * 1000;

  void caretWake() {
    if (caretAsleep_) {
      caretAsleep_ = false;
      g_object_set(gtk_settings_get_default(), "gtk-cursor-blink-time", caretBlinkTime_, nullptr);
    }
    if (caretTimer_) g_source_remove(caretTimer_);
    caretTimer_ = g_timeout_add_seconds(
        static_cast<guint>(caretBlinkTimeOut_),
        +[](gpointer self) -> gboolean {
          auto* shell = static_cast<GtkWebKitShell*>(self);
          shell->caretTimer_ = 0;
          shell->caretAsleep_ = true;
          g_object_set(gtk_settings_get_default(), "gtk-cursor-blink-time", kCaretAsleepBlinkMs, nullptr);
          return G_SOURCE_REMOVE;
        },
        this);
  }

  // A failed load ends with "finished" too.
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* shell = static_cast<GtkWebKitShell*>(self);
    if (event != WEBKIT_LOAD_FINISHED || shell->pageLoaded_) return;
    shell->pageLoaded_ = true;
    if (shell->data_->onPageLoaded) shell->data_->onPageLoaded();
  }

  static void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
    const char* why = "it was ended";
    switch (reason) {
      case WEBKIT_WEB_PROCESS_CRASHED: why = "it crashed"; break;
      case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: why = "it exceeded its memory limit"; break;
      case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: why = "it was ended on request"; break;
    }
    static_cast<GtkWebKitShell*>(self)->pageProcessEnded("web", why);
  }

  // The page is loaded again in the same view: the window keeps its place,
  // size, stacking and visibility. A page that keeps ending is given up on.
  void pageProcessEnded(const char* process, const char* why) {
    if (!window_ || !view_) return;  // closing
    const bool again = budget_.recordEnd(PageRestartBudget::Clock::now());
    std::cerr << "parlavista: the page's " << process << " process ended (" << why << "); "
              << (again ? "loading the page again" : "it ended too often, not loading it again") << std::endl;
    if (!again) {
      showStoppedMessage();
      return;
    }
    webkit_web_view_load_uri(view_, startUri_.c_str());
    if (data_->onPageRestarted) data_->onPageRestarted();
  }

  // A static message in place of the web view (kept, not shown), with a
  // button that starts the program afresh.
  void showStoppedMessage() {
    if (stoppedMessage_) return;
    const ViewStoppedText text = viewStoppedText(data_->interfaceLanguage ? data_->interfaceLanguage() : "fr");
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 24);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    const std::string message(text.message), restart(text.restart);
    GtkWidget* label = gtk_label_new(message.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 40);
    GtkWidget* button = gtk_button_new_with_label(restart.c_str());
    gtk_widget_set_halign(button, GTK_ALIGN_CENTER);
    g_signal_connect(
        button, "clicked",
        G_CALLBACK(+[](GtkButton*, gpointer self) { static_cast<GtkWebKitShell*>(self)->restartProgram(); }), this);
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
    g_object_ref(view_);
    gtk_container_remove(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_container_add(GTK_CONTAINER(window_), box);
    gtk_widget_show_all(box);
    stoppedMessage_ = box;
    mainWindow_->focusOn(button);
    if (gtk_window_is_active(window_)) gtk_widget_grab_focus(button);
  }

  // The same program, with the arguments it was started with, in this
  // process: the single-instance lock, the hotkeys' display connection and
  // the web processes' channels close with the old image.
  void restartProgram() {
    std::vector<char*> argv;
    for (std::string& argument : arguments_) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::cout.flush();
    std::cerr.flush();
    execv("/proc/self/exe", argv.data());
    std::cerr << "parlavista: cannot restart: " << std::strerror(errno) << std::endl;
  }

  void buildWindow() {
    const MainWindowSettings& settings = data_->window;
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window_, settings.title.c_str());
    gtk_window_set_default_size(window_, settings.width, settings.height);
    GdkGeometry geometry{};
    geometry.min_width = settings.minWidth;
    geometry.min_height = settings.minHeight;
    gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);
    gtk_window_set_decorated(window_, settings.decorations);
    gtk_window_set_keep_above(window_, settings.alwaysOnTop);
    gtk_window_set_resizable(window_, settings.resizable);
    gtk_window_set_skip_taskbar_hint(window_, settings.skipTaskbar);
    gtk_window_set_accept_focus(window_, TRUE);
    setIcon();
    if (settings.x && settings.y && onSomeMonitor(*settings.x, *settings.y, settings.width))
      gtk_window_move(window_, *settings.x, *settings.y);
    g_signal_connect(window_, "configure-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) {
                       static_cast<GtkWebKitShell*>(self)->geometryChanged();
                       return FALSE;
                     }),
                     this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) {
                       static_cast<GtkWebKitShell*>(self)->settleGeometry();
                       return FALSE;
                     }),
                     this);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                       auto* shell = static_cast<GtkWebKitShell*>(self);
                       if (shell->settleTimer_) g_source_remove(shell->settleTimer_);
                       shell->settleTimer_ = 0;
                       if (shell->caretTimer_) g_source_remove(shell->caretTimer_);
                       shell->caretTimer_ = 0;
                       if (shell->trimTimer_) g_source_remove(shell->trimTimer_);
                       shell->trimTimer_ = 0;
                       shell->window_ = nullptr;
                       shell->view_ = nullptr;
                       shell->mainWindow_.reset();
                       gtk_main_quit();
                     }),
                     this);
    mainWindow_ = std::make_unique<GtkMainWindow>(window_, view_);
  }

  // A place is kept only where at least a corner of the header (48 x 32
  // pixels) would lie on a monitor, so that the player can still reach it
  // after a monitor was unplugged.
  bool onSomeMonitor(int x, int y, int width) const {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      GdkRectangle area;
      gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
      const int left = std::max(x, area.x), right = std::min(x + width, area.x + area.width);
      const int top = std::max(y, area.y), bottom = std::min(y + 32, area.y + area.height);
      if (right - left >= 48 && bottom - top >= 16) return true;
    }
    return false;
  }

  // Moves and resizes come in bursts: the geometry is reported once it has
  // been still for a moment.
  void geometryChanged() {
    if (!data_->onWindowSettled) return;
    if (settleTimer_) g_source_remove(settleTimer_);
    settleTimer_ = g_timeout_add(
        700,
        +[](gpointer self) -> gboolean {
          auto* shell = static_cast<GtkWebKitShell*>(self);
          shell->settleTimer_ = 0;
          shell->settleGeometry();
          return G_SOURCE_REMOVE;
        },
        this);
  }

  void settleGeometry() {
    if (settleTimer_) {
      g_source_remove(settleTimer_);
      settleTimer_ = 0;
    }
    if (!window_ || !data_->onWindowSettled || !gtk_widget_get_visible(GTK_WIDGET(window_))) return;
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window_));
    const GdkWindowState state = gdkWindow ? gdk_window_get_state(gdkWindow) : GdkWindowState(0);
    if (state & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) return;
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(window_, &x, &y);
    gtk_window_get_size(window_, &width, &height);
    data_->onWindowSettled(x, y, width, height);
  }

  void setIcon() {
    std::optional<std::string> png;
    try {
      png = data_->assets->read(data_->iconKey);
    } catch (const std::exception&) {
    }
    if (!png) return;
    GPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader) return;
    const bool loaded =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png->data()), png->size(), nullptr) &&
        gdk_pixbuf_loader_close(loader.get(), nullptr);
    GdkPixbuf* icon = loaded ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (!icon) return;
    // X11 drops an icon property above 256 K longs, which the 512 x 512 image
    // alone exceeds: hand over the usual sizes instead, each halved from the
    // one before (a cheap box filter).
    GList* sizes = nullptr;
    GdkPixbuf* larger = icon;
    for (int size : {256, 128, 64, 32, 16}) {
      larger = gdk_pixbuf_scale_simple(larger, size, size, GDK_INTERP_BILINEAR);
      sizes = g_list_append(sizes, larger);
    }
    gtk_window_set_icon_list(window_, sizes);
    g_list_free_full(sizes, g_object_unref);
  }

  // Every request to the page's origin, whatever its method: resolveAsset's
  // fallback chain answers unknown paths with the page markup.
  static void serveAsset(WebKitURISchemeRequest* request, gpointer self) {
    const PackedAssetTable& assets = *static_cast<GtkWebKitShell*>(self)->data_->assets;
    const char* path = webkit_uri_scheme_request_get_path(request);
    std::optional<std::string> key;
    std::string* bytes = nullptr;
    try {
      key = resolveAsset(assets, path && *path ? path : "/");
      if (key) bytes = new std::string(*assets.read(*key));
    } catch (const std::exception& e) {
      GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_FAILED, "%s", e.what());
      webkit_uri_scheme_request_finish_error(request, error);
      g_error_free(error);
      return;
    }
    if (!bytes) {
      GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found");
      webkit_uri_scheme_request_finish_error(request, error);
      g_error_free(error);
      return;
    }
    const gsize size = bytes->size();
    GBytes* body = g_bytes_new_with_free_func(
        bytes->data(), size, [](gpointer data) { delete static_cast<std::string*>(data); }, bytes);
    GPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
    g_bytes_unref(body);
    GPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    const std::string type(contentTypeFor(*key));
    webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", type.c_str());
    soup_message_headers_set_content_length(headers, static_cast<goffset>(size));
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
  }

  // The page's bridge messages. Only the program's own page is answered.
  static gboolean onBridgeMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                  gpointer self) {
    auto* shell = static_cast<GtkWebKitShell*>(self);
    if (!shell->view_ || !isOwnOrigin(webkit_web_view_get_uri(shell->view_))) {
      webkit_script_message_reply_return_error_message(reply, "the host bridge serves only the program's page");
      return TRUE;
    }
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
    std::string text;
    if (jsc_value_is_string(message)) {
      char* raw = jsc_value_to_string(message);
      text = raw ? raw : "";
      g_free(raw);
    }
    shell->bridge_->handle(text, [pending](std::string answer) { pending->answer(answer); });
    shell->trimWhenQuiet();
    return TRUE;
  }

  // Engine calls run on the bridge's worker threads, each allocating from an
  // arena of its own, and the machine-translation client on threads of its
  // own: glibc keeps what they free for later, so that every burst of
  // translations or searches leaves the program a little larger. Once the
  // page has made no call for a few seconds, the free pages go back to the
  // system (one trim per burst, nothing while the program idles).
  static constexpr guint kTrimAfterQuietSeconds = 3;

  void trimWhenQuiet() {
    if (trimTimer_) g_source_remove(trimTimer_);
    trimTimer_ = g_timeout_add_seconds(
        kTrimAfterQuietSeconds,
        +[](gpointer self) -> gboolean {
          static_cast<GtkWebKitShell*>(self)->trimTimer_ = 0;
          releaseFreeMemory();
          return G_SOURCE_REMOVE;
        },
        this);
  }

  // The web view never leaves the program's origin: links to the web open in
  // the system browser when the user follows them, anything else is refused.
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
      return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        (isOwnOrigin(uri) || g_strcmp0(uri, "about:blank") == 0 || g_strcmp0(uri, "about:srcdoc") == 0))
      return FALSE;
    webkit_policy_decision_ignore(decision);
    if (uri && webkit_navigation_action_is_user_gesture(action) && opensInBrowser(uri)) {
      GError* error = nullptr;
      if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) g_error_free(error);
    }
    return TRUE;
  }

  // The web view's own menu offers navigation (Reload wipes the page's state):
  // only the text editing entries stay, and a menu left empty is not shown.
  static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
    std::vector<WebKitContextMenuItem*> dropped;
    for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
      auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
      switch (webkit_context_menu_item_get_stock_action(entry)) {
        case WEBKIT_CONTEXT_MENU_ACTION_CUT:
        case WEBKIT_CONTEXT_MENU_ACTION_COPY:
        case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
        case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL: break;
        default: dropped.push_back(entry);
      }
    }
    for (WebKitContextMenuItem* entry : dropped) webkit_context_menu_remove(menu, entry);
    return webkit_context_menu_get_n_items(menu) == 0;
  }

  static void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "parlavista");
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer shell) {
                       return static_cast<GtkWebKitShell*>(shell)->view_;
                     }),
                     self);
  }

  ShellOptions options_;
  std::vector<std::string> arguments_;
  std::string startUri_;
  PageRestartBudget budget_;
  GtkWidget* stoppedMessage_ = nullptr;
  const StartupData* data_ = nullptr;
  Bridge* bridge_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWindow* window_ = nullptr;
  std::unique_ptr<GtkMainWindow> mainWindow_;
  guint settleTimer_ = 0;
  gint caretBlinkTime_ = 1200;
  gint caretBlinkTimeOut_ = 10;
  bool caretAsleep_ = false;
  guint caretTimer_ = 0;
  guint trimTimer_ = 0;
  bool pageLoaded_ = false;
};

}  // namespace

std::filesystem::path userConfigFolder() { return g_get_user_config_dir(); }

std::unique_ptr<DesktopShell> createDesktopShell(int& argc, char**& argv, const ShellOptions& options) {
  g_set_prgname("parlavista");
  // X11 first (XWayland on a Wayland desktop): staying above other windows and
  // a global hotkey are X11 services that Wayland does not offer ordinary clients.
  gdk_set_allowed_backends("x11,*");
  // Kept before GTK takes its own options out: a restart passes them all again.
  std::vector<std::string> arguments(argv, argv + argc);
  if (!gtk_init_check(&argc, &argv)) throw HostError(HostErrorCode::Display, "cannot open the display");
  return std::make_unique<GtkWebKitShell>(options, std::move(arguments));
}

}  // namespace parlavista::host
