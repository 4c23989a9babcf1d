// scale-icon: writes the program icon at the sizes of the hicolor icon theme.
//
//   scale-icon SOURCE.png OUT_DIR NAME SIZE...
//
// Each SIZE becomes OUT_DIR/SIZExSIZE/apps/NAME.png, scaled from the square
// SOURCE by GdkPixbuf's best filter, which weighs colours by their alpha so the
// transparent corners leave no dark fringe. The source's own size is copied as
// it is.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

struct PixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "scale-icon: " << message << '\n';
  std::exit(1);
}

std::string takeError(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) fail("usage: scale-icon SOURCE.png OUT_DIR NAME SIZE...");
  const std::string source = argv[1];
  const std::filesystem::path outDir = argv[2];
  const std::string name = argv[3];

  GError* error = nullptr;
  const Pixbuf image(gdk_pixbuf_new_from_file(source.c_str(), &error));
  if (!image) fail(source + ": " + takeError(error));
  const int width = gdk_pixbuf_get_width(image.get());
  if (width != gdk_pixbuf_get_height(image.get()) || !gdk_pixbuf_get_has_alpha(image.get()))
    fail(source + ": the icon must be a square image with an alpha channel");

  for (int n = 4; n < argc; ++n) {
    char* end = nullptr;
    const long size = std::strtol(argv[n], &end, 10);
    if (*end || size < 1 || size > width) fail(std::string("bad size ") + argv[n]);
    const std::string dimension = std::to_string(size);
    const std::filesystem::path folder = outDir / (dimension + "x" + dimension) / "apps";
    std::filesystem::create_directories(folder);
    const Pixbuf scaled(size == width ? GDK_PIXBUF(g_object_ref(image.get()))
                                      : gdk_pixbuf_scale_simple(image.get(), int(size), int(size), GDK_INTERP_HYPER));
    if (!scaled) fail("cannot scale to " + dimension);
    const std::string out = (folder / (name + ".png")).string();
    if (!gdk_pixbuf_save(scaled.get(), out.c_str(), "png", &error, "compression", "9", nullptr))
      fail(out + ": " + takeError(error));
  }
  return 0;
}
