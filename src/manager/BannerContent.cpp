/*
 * Answers a banner request from files named in the settings: the request stream is parsed for the
 * kinds it accepts, then the GIF, JPEG and text settings are tried in that order, and the first
 * file that is configured, accepted and readable is sent whole with its kind and the banner link
 * as hint.
 */
#include "manager/BannerContent.h"

#include <fstream>
#include <iterator>

#include "common/AdvertisingStream.h"
#include "common/StreamPrimitives.h"
#include "manager/Settings.h"

namespace pelmora::manager {

namespace {

struct Source {
  const char* setting;
  TContentKind kind;
};
constexpr Source kSources[] = {{setting::kBannerGif, TContentKind::GifPicture},
                               {setting::kBannerJpeg, TContentKind::JpegPicture},
                               {setting::kBannerText, TContentKind::TextLines}};

}  // namespace

com::Variant BannerReply(TDatabase& db, const com::Variant& request) {
  TMemoryStream in;
  VariantToStream(request, in);
  in.SetPosition(0);
  AdvertisingRequest wanted;
  // A request that does not parse gets the empty variant, the same as no content.
  if (!ReadAdvertisingRequest(in, wanted)) return {};
  for (const auto& source : kSources) {
    std::string path = GetSetting(db, source.setting);
    if (path.empty() || !wanted.Has(source.kind)) continue;
    std::ifstream file(path, std::ios::binary);
    // An unreadable file does not end the search: the next kind is tried.
    if (!file) continue;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    TAdvertisingOutputData reply;
    reply.Content.Write(bytes);
    reply.ContentKind = static_cast<std::uint8_t>(source.kind);
    reply.Hint = GetSetting(db, setting::kBannerLink);
    TMemoryStream out;
    WriteAdvertisingReply(out, reply);
    com::Variant v;
    StreamToVariant(out, v);
    return v;
  }
  return {};
}

}  // namespace pelmora::manager
