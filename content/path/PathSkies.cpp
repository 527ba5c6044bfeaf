#include "content/path/PathSkies.h"

#include "game/config/ContentCatalog.h"
#include "platform/render/Material.h"

namespace Skarn::Content {
namespace {
Platform::Material MakeSky(const char* name, const Platform::Color& top) {
    Platform::Material sky(name, Platform::ShaderKind::Sky, Platform::Color(1.0f));
    sky.SetColor("_TopColor", top);
    return sky;
}
} // namespace

void PathSkies::Register(Velk::Games::Skarn::ContentCatalog& catalog) {
    // Authored materials live as long as the app; the path generator only ever blends its own copies.
    static Platform::Material day = MakeSky("sky_day", {0.22f, 0.46f, 0.88f, 1.0f});
    static Platform::Material dusk = MakeSky("sky_dusk", {0.30f, 0.18f, 0.46f, 1.0f});
    static Platform::Material night = MakeSky("sky_night", {0.02f, 0.02f, 0.07f, 1.0f});
    static Platform::Material desert = MakeSky("sky_desert", {0.28f, 0.58f, 0.92f, 1.0f});
    catalog.AddMaterial("sky_day", &day);
    catalog.AddMaterial("sky_dusk", &dusk);
    catalog.AddMaterial("sky_night", &night);
    catalog.AddMaterial("sky_desert", &desert);
}

} // namespace Skarn::Content
