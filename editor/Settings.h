// OptionSettings: the editor's access to its named settings (platform/ui/OptionNames.h),
// the window layout they keep and the colour defaults of the GIF library they set. A
// value that is missing, not a decimal number or outside its range reads as its default.
#pragma once

#include <string>

#include "platform/base/Types.h"
#include "platform/ui/OptionNames.h"
#include "platform/ui/SettingsStore.h"

namespace editor {

using ui::TBoolSetting;
using ui::TIntegerSetting;
using ui::TTextSetting;
namespace option = ui::option;

// The section Option of a settings store.
class TOptionSettings {
 public:
  explicit TOptionSettings(ui::TSettingsStore& Store) : FStore(Store) {}

  int ReadInteger(const TIntegerSetting& Setting) const;
  // "1" is true and "0" false; any other decimal number is true.
  bool ReadBool(const TBoolSetting& Setting) const;
  std::string ReadString(const TTextSetting& Setting) const;
  void WriteInteger(const TIntegerSetting& Setting, int Value);
  void WriteBool(const TBoolSetting& Setting, bool Value);
  void WriteString(const TTextSetting& Setting, const std::string& Value);

 private:
  ui::TSettingsStore& FStore;
};

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
using enum TWindowState;

struct TWindowBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TWindowBounds&, const TWindowBounds&) = default;
};

// The main window, its three tool bars and the preview window.
struct TLayout {
  TWindowBounds Main;
  TWindowState MainState = wsNormal;
  base::TPoint ToolBar1;
  base::TPoint ToolBar4;
  base::TPoint ToolBar3;
  int ToolBar1Width = 0;
  int ToolBar4Width = 0;
  int ToolBar3Width = 0;
  TWindowBounds Preview;
  TWindowState PreviewState = wsNormal;
  friend bool operator==(const TLayout&, const TLayout&) = default;
};

// A stored minimised state comes back as normal, so the window is never restored
// out of sight.
TLayout ReadLayout(const TOptionSettings& Settings);
// The main window's and the preview's bounds are written only while their state is
// normal, so the last normal bounds survive a run that ended maximised.
void WriteLayout(TOptionSettings& Settings, const TLayout& Layout);

// Sets the GIF library's reduction method, quantize bits, dither kind and the colour
// of an added transparent entry; a value that cannot be read takes its default and
// does not stop the others.
void ReadColorDefaults(const TOptionSettings& Settings);

}  // namespace editor
