// The serve platform seam on Windows.
#include "browser_host.h"

// windows.h first: the shell's headers build on its types.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <stdexcept>

namespace parlavista::serve {

std::filesystem::path userConfigFolder() {
  PWSTR folder = nullptr;
  std::filesystem::path path;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder) == S_OK) path = folder;
  CoTaskMemFree(folder);
  if (path.empty()) path = std::filesystem::temp_directory_path();
  return path;
}

void openInBrowser(const std::string& url) {
  // The URL is ASCII (digits, letters and punctuation of our own making).
  const std::wstring wide(url.begin(), url.end());
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32) throw std::runtime_error("cannot open the default browser");
}

}  // namespace parlavista::serve
