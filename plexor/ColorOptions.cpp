/*
 * Reads and writes the four colour options in the options section of a settings store. Reading
 * falls back to the value of a default-constructed TColorOptions when a value is missing, fails to
 * parse as a colour or lies outside its range. Writing stores all four values and then updates the
 * file. Colours are stored as the text that ColorText makes.
 */
#include "plexor/ColorOptions.h"

#include <cstdio>

#include "platform/graphics/ColorText.h"
#include "platform/ui/OptionNames.h"

namespace plexor {

namespace option = ui::option;

namespace {

// Keeps the stored integer only when Low <= Value <= High. For example, with Low 0 and High 3, a
// stored 7 gives Default.
int InRange(const ui::TSettingsStore& Store, const char* Ident, int Default, int Low, int High) {
  const int Value = Store.ReadInteger(ui::OptionSection, Ident, Default);
  return Value < Low || Value > High ? Default : Value;
}

}  // namespace

TColorOptions ReadColorOptions(const ui::TSettingsStore& Store) {
  TColorOptions Options;
  const TColorOptions Defaults;
  // The default is passed as text, so an absent key also parses to the default colour.
  const std::string Text =
      Store.ReadString(ui::OptionSection, option::DefaultTransparent.Name, ColorText(Defaults.DefaultTransparent));
  Options.DefaultTransparent = graphics::StringToColor(Text).value_or(Defaults.DefaultTransparent);
  Options.DefaultReduction =
      InRange(Store, option::DefaultReduction.Name, Defaults.DefaultReduction, 0, ReductionCount - 1);
  Options.Quantize = InRange(Store, option::Quantize.Name, Defaults.Quantize, MinQuantize, MaxQuantize);
  Options.Dither = InRange(Store, option::Dither.Name, Defaults.Dither, 0, DitherCount - 1);
  return Options;
}

void WriteColorOptions(ui::TSettingsStore& Store, const TColorOptions& Options) {
  Store.WriteString(ui::OptionSection, option::DefaultTransparent.Name, ColorText(Options.DefaultTransparent));
  Store.WriteInteger(ui::OptionSection, option::DefaultReduction.Name, Options.DefaultReduction);
  Store.WriteInteger(ui::OptionSection, option::Quantize.Name, Options.Quantize);
  Store.WriteInteger(ui::OptionSection, option::Dither.Name, Options.Dither);
  Store.UpdateFile();
}

std::string ColorText(base::TColor Color) {
  char Text[16];
  // Writes '$' and eight upper-case hex digits, zero-padded, which fits the 16-byte buffer. For
  // example, a colour value of 255 becomes "$000000FF".
  std::snprintf(Text, sizeof Text, "$%08X", static_cast<unsigned>(Color));
  return Text;
}

}  // namespace plexor
