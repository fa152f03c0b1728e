/*
 * Reads and writes the shared header of application extensions and picks the class that reads a
 * block. ResolveApplicationClass reads the first sub-block and looks up a registered class by its
 * 11 identifier bytes. LoadFromStream keeps up to 11 header bytes in FIdent and any further ones
 * in FHeaderRest, then passes the remaining sub-blocks to the subclass's ReadAppData. WriteBody
 * writes the header back, then WriteAppData, then the terminator.
 */
#include "gif/ApplicationExtension.h"

#include <algorithm>

#include "gif/ExtensionRegistry.h"
#include "gif/SubBlocks.h"

namespace gif {
namespace {

constexpr size_t IdentifierBytes = 8;
constexpr size_t AuthenticationBytes = 3;

// With the stream after the label: a registered class for a block of size 11, an
// unknown application extension for a block of size 10 or of more than 11 (nothing
// is registered for such headers), none when a size-10 header is cut short, and the
// application class itself for anything else, which its reading then rejects.
const TGIFExtensionClass* ResolveApplicationClass(base::TStream& Stream) {
  TSubBlock Header;
  if (!ReadSubBlock(Stream, Header)) return nullptr;
  // The registry is looked up by 11 bytes, so a 10-byte header can never match a registered class.
  if (Header.Size == 10) return Header.Got == 10 ? &TGIFUnknownAppExtension::Class() : nullptr;
  if (Header.Size >= 11 && Header.Got >= 11) {
    TGIFAppExtIdent Ident{};
    std::copy_n(Header.Bytes.begin(), Ident.size(), Ident.begin());
    // Only an exact size of 11 is looked up; a longer header goes to the unknown class even when
    // its first 11 bytes match.
    const TGIFExtensionClass* Found = Header.Size == 11 ? FindAppExtensionClass(Ident) : nullptr;
    return Found != nullptr ? Found : &TGIFUnknownAppExtension::Class();
  }
  // Reached for sizes below 10 and for headers of 11 or more bytes that are cut short; the
  // application class's LoadFromStream raises on both.
  return &TGIFApplicationExtension::Class();
}

std::string TextOf(const uint8_t* Bytes, size_t Count) {
  // Without a zero byte all Count bytes are taken, so an authentication of "2.0" reads back whole.
  return std::string(Bytes, std::find(Bytes, Bytes + Count, 0));
}

void StoreText(uint8_t* Bytes, size_t Count, std::string_view Value) {
  std::fill(Bytes, Bytes + Count, 0);
  // Zero-fills first, so a shorter value clears what was there; "NETSCAPE2.0" given to
  // SetIdentifier keeps "NETSCAPE".
  std::copy_n(Value.begin(), std::min(Count, Value.size()), Bytes);
}

}  // namespace

TGIFAppExtIdent AppExtIdent(std::string_view Text) {
  TGIFAppExtIdent Ident{};
  StoreText(Ident.data(), Ident.size(), Text);
  return Ident;
}

const TGIFExtensionClass& TGIFApplicationExtension::Class() {
  static const TGIFExtensionClass Descriptor{"TGIFApplicationExtension", &CreateExtension<TGIFUnknownAppExtension>,
                                             &ResolveApplicationClass};
  return Descriptor;
}

std::string TGIFApplicationExtension::Identifier() const { return TextOf(FIdent.data(), IdentifierBytes); }

void TGIFApplicationExtension::SetIdentifier(std::string_view Value) {
  StoreText(FIdent.data(), IdentifierBytes, Value);
}

std::string TGIFApplicationExtension::Authentication() const {
  return TextOf(FIdent.data() + IdentifierBytes, AuthenticationBytes);
}

void TGIFApplicationExtension::SetAuthentication(std::string_view Value) {
  StoreText(FIdent.data() + IdentifierBytes, AuthenticationBytes, Value);
}

void TGIFApplicationExtension::WriteBody(base::TStream& Stream) {
  TGIFWriter Blocks(Stream);
  Blocks.Write(FIdent.data(), static_cast<int64_t>(FIdent.size()));
  // FHeaderRest is empty unless the header read held more than 11 bytes.
  Blocks.WriteBlock(FHeaderRest);
  WriteAppData(Blocks);
  Blocks.End();
}

void TGIFApplicationExtension::LoadFromStream(base::TStream& Stream) {
  TGIFExtension::LoadFromStream(Stream);
  TSubBlock Header;
  if (!ReadSubBlock(Stream, Header)) RaiseGIFError("Premature end of data");
  // The size is checked before the cut, so a truncated 8-byte header reports the size error.
  if (Header.Size < 10) RaiseGIFError("Unsupported Application Extension block size");
  if (Header.Cut()) RaiseGIFError("Premature end of data");
  const std::span<const uint8_t> Bytes = Header.Data();
  FIdent = {};
  // A 10-byte header fills FIdent up to its last byte, which the reset leaves 0; a 14-byte header
  // puts 11 bytes in FIdent and 3 in FHeaderRest.
  std::copy_n(Bytes.begin(), std::min(Bytes.size(), FIdent.size()), FIdent.begin());
  FHeaderRest.assign(Bytes.begin() + static_cast<ptrdiff_t>(std::min(Bytes.size(), FIdent.size())), Bytes.end());
  ReadAppData(Stream);
}

const TGIFExtensionClass& TGIFUnknownAppExtension::Class() {
  static const TGIFExtensionClass Descriptor{"TGIFUnknownAppExtension", &CreateExtension<TGIFUnknownAppExtension>};
  return Descriptor;
}

bool TGIFUnknownAppExtension::HasData() const {
  // A block list holding only empty blocks counts as no data.
  return std::any_of(FBlocks.begin(), FBlocks.end(), [](const auto& Block) { return Block->Size() > 0; });
}

void TGIFUnknownAppExtension::WriteAppData(TGIFWriter& Blocks) {
  // The writer leaves out a block of no bytes, which would end the data where it stands.
  for (const auto& Block : FBlocks) Blocks.WriteBlock({Block->Data(), Block->Size()});
}

void TGIFUnknownAppExtension::ReadAppData(base::TStream& Stream) {
  FBlocks.clear();
  ReadSubBlocks(Stream, [this](std::span<const uint8_t> Bytes) {
    // A GIF sub-block's length comes from one size byte, so it fits the uint8_t size.
    auto Block = std::make_unique<TGIFBlock>(static_cast<uint8_t>(Bytes.size()));
    std::copy(Bytes.begin(), Bytes.end(), Block->Data());
    FBlocks.push_back(std::move(Block));
  });
}

}  // namespace gif
