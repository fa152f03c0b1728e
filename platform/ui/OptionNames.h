// The values of the settings' Option section with their defaults and ranges, named
// once for everything that reads or writes them: the editor, the program options and
// the installer, which writes the first tool-bar widths.
#pragma once

namespace ui {

// A named integer with the value used when it is missing and the range Min to Max it may take.
struct TIntegerSetting {
  // The key within the Option section; changing it leaves values saved under the old key unread.
  const char* Name;
  int Default;
  int Min;
  int Max;
};

// Booleans carry no range; TSettingsStore stores them as 1 or 0.
struct TBoolSetting {
  const char* Name;
  bool Default;
};

struct TTextSetting {
  const char* Name;
  const char* Default;
};

namespace option {

// Positions run from -MaxPosition to MaxPosition and sizes from 1 to MaxPosition, so a stored
// window, tool bar or preview never has a size of zero or less.
inline constexpr int MaxPosition = 32767;

inline constexpr TIntegerSetting Width{"Width", 600, 1, MaxPosition};
inline constexpr TIntegerSetting Heigth{"Heigth", 400, 1, MaxPosition};
inline constexpr TIntegerSetting Left{"Left", 600, -MaxPosition, MaxPosition};
inline constexpr TIntegerSetting Top{"Top", 400, -MaxPosition, MaxPosition};
inline constexpr TIntegerSetting WinState{"WinState", 0, 0, 2};
// By default TB1 and TB2 sit in the top row (Top 2) and TB3 below them (Top 28).
inline constexpr TIntegerSetting TB1Left{"TB1Left", 12, -MaxPosition, MaxPosition};
inline constexpr TIntegerSetting TB1Top{"TB1Top", 2, -MaxPosition, MaxPosition};
inline constexpr TIntegerSetting TB2Left{"TB2Left", 360, -MaxPosition, MaxPosition};
inline constexpr TIntegerSetting TB2Top{"TB2Top", 2, -MaxPosition, MaxPosition};
inline constexpr TIntegerSetting TB3Left{"TB3Left", 12, -MaxPosition, MaxPosition};
inline constexpr TIntegerSetting TB3Top{"TB3Top", 28, -MaxPosition, MaxPosition};
inline constexpr TIntegerSetting TB1Width{"TB1Width", 382, 1, MaxPosition};
inline constexpr TIntegerSetting TB2Width{"TB2Width", 240, 1, MaxPosition};
inline constexpr TIntegerSetting TB3Width{"TB3Width", 158, 1, MaxPosition};
inline constexpr TIntegerSetting PreviewLeft{"PreviewLeft", 100, -MaxPosition, MaxPosition};
inline constexpr TIntegerSetting PreviewTop{"PreviewTop", 100, -MaxPosition, MaxPosition};
inline constexpr TIntegerSetting PreviewWidth{"PreviewWidth", 200, 1, MaxPosition};
inline constexpr TIntegerSetting PreviewHeight{"PreviewHeight", 200, 1, MaxPosition};
inline constexpr TBoolSetting ShowOpenWiz{"ShowOpenWiz", true};
// A text setting has no range; its default is kept as written.
inline constexpr TTextSetting DefaultTransparent{"DefaultTransparent", "$00010101"};
// These ranges are narrower than int; the structs only record the bounds, and the code that reads
// a value must hold it to them.
inline constexpr TIntegerSetting DefaultReduction{"DefaultReduction", 8, 0, 9};
inline constexpr TIntegerSetting Quantize{"Quantize", 7, 3, 8};
inline constexpr TIntegerSetting Dither{"Dither", 0, 0, 6};

}  // namespace option

}  // namespace ui
