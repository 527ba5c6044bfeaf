/*
 * Turns the text of a definitions file into a GameDefinitions record, or into one error line
 * naming the file, field, value and problem. LoadText checks the syntax, parses, then passes one
 * shared Reader through the Read functions; it keeps the first fault and makes later reads do
 * nothing, so the sections need not report success to each other. Their order matters: ReadPath
 * fills the module counts, and ReadObstacles and ReadSideProps the lists, that ReadAmbients checks
 * against. Template and material names are resolved through the ContentCatalog, which must be
 * filled beforehand. The definitions reach the result only when no fault was found.
 */
#include "game/config/GameDefinitionLoader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/serialization/JsonTextCheck.h"

namespace Velk::Games::Skarn {
namespace {
using Json = nlohmann::json;

// Carries the first fault found; every read after a fault is a no-op.
class Reader {
public:
    explicit Reader(std::string fileName) : _file(std::move(fileName)) {}
    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }

    // The first fault wins, since later ones may only follow from it. A message reads, for
    // example, "game.json: path.ringPieces: -1: must not be negative".
    void Fail(const std::string& field, const std::string& value, const std::string& problem) {
        if (Failed()) return;
        _error = _file + ": " + field + ": " + value + ": " + problem;
    }

    // A short picture of a value for a message. Scalars and flat lists of scalars are written out (cut
    // short as they are built, so a huge value costs no more than a small one); a container holding
    // containers is described by its type and size instead.
    static std::string Show(const Json* value) {
        // A null pointer stands for an absent key; a JSON null in the file is a scalar and is
        // shown as null.
        if (value == nullptr) return "(missing)";
        if (value->is_object()) {
            return value->empty() ? std::string("{}") : "(an object of " + Count(value->size(), "key") + ")";
        }
        if (value->is_array()) {
            std::string text = "[";
            for (const Json& element : *value) {
                // Nested containers are looked for before any text is built: [1,[2]] becomes "(a
                // list of 2 values)".
                if (element.is_structured()) return "(a list of " + Count(value->size(), "value") + ")";
            }
            for (std::size_t i = 0; i < value->size(); ++i) {
                if (i > 0) text += ",";
                text += Scalar((*value)[i]);
                // Tested after each element, so a long list of zeros stops at the 31st, when the
                // text has 62 characters; 57 of them and three dots are returned.
                if (text.size() > ShownLength) return text.substr(0, ShownLength - 3) + "...";
            }
            return text + "]";
        }
        const std::string text = Scalar(*value);
        return text.size() > ShownLength ? text.substr(0, ShownLength - 3) + "..." : text;
    }

    // Goes through Json so that quotes, line breaks and control characters come out escaped and
    // the same length limit applies as for values from the file.
    static std::string Quoted(const std::string& text) {
        const Json value(text);
        return Show(&value);
    }

    // The value under key, shown for a message ("(missing)" when absent).
    static std::string ShowKey(const Json& object, const char* key) {
        // Unlike Field, this records no fault and works after one, so it can be used freely to
        // build arguments for Require.
        const auto it = object.find(key);
        return Show(it == object.end() ? nullptr : &*it);
    }

    // Returns a pointer into the parsed document, valid only while that document lives. Null means
    // an absent key or an earlier fault; callers that must tell these apart ask Failed. The key is
    // appended to path as it is, so a path must be empty or end in a dot. A key holding JSON null
    // counts as present and is left to the type checks.
    const Json* Field(const Json& object, const std::string& path, const char* key, bool required = true) {
        if (Failed()) return nullptr;
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) Fail(path + key, "(missing)", "this field is required");
            return nullptr;
        }
        return &*it;
    }

    // An empty result is ambiguous: it comes back after a fault, but an empty string in the file
    // is also accepted. Only Failed tells the difference.
    std::string String(const Json& object, const std::string& path, const char* key) {
        const Json* v = Field(object, path, key);
        if (v == nullptr) return {};
        if (!v->is_string()) {
            Fail(path + key, Show(v), "expected a string");
            return {};
        }
        return v->get<std::string>();
    }

    float Float(const Json& object, const std::string& path, const char* key) {
        const Json* v = Field(object, path, key);
        return v == nullptr ? 0.0f : FloatValue(*v, path + key);
    }

    float FloatValue(const Json& v, const std::string& field) {
        if (Failed()) return 0.0f;
        if (!v.is_number()) {
            Fail(field, Show(&v), "expected a number");
            return 0.0f;
        }
        // The range is tested as a double, before narrowing, because converting a double beyond
        // the float range is undefined. 1e39 is a fine double but is refused here. Whole numbers
        // such as 3 are accepted as well.
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
            Fail(field, Show(&v), "number out of range");
            return 0.0f;
        }
        return static_cast<float>(d);
    }

    // The fallback is returned for an absent key and also after an earlier fault; a value of the
    // wrong type or range gives 0 together with a fault.
    int Int(const Json& object, const std::string& path, const char* key, bool required = true, int fallback = 0) {
        const Json* v = Field(object, path, key, required);
        return v == nullptr ? fallback : IntValue(*v, path + key);
    }

    int IntValue(const Json& v, const std::string& field) {
        if (Failed()) return 0;
        // The test goes by how the number is written: 3 passes, 3.0 is held as a floating-point
        // value and is refused.
        if (!v.is_number_integer()) {
            Fail(field, Show(&v), "expected a whole number");
            return 0;
        }
        // An unsigned value past the signed 64-bit range would read back as a negative number.
        const bool inRange = v.is_number_unsigned()
                                 ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                 : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                       v.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!inRange) {
            Fail(field, Show(&v), "number out of range");
            return 0;
        }
        // The range check has passed, so neither the signed read of an unsigned value nor the
        // narrowing can change the number.
        return static_cast<int>(v.get<std::int64_t>());
    }

    // Fails with problem unless ok; for the range checks after a value was read.
    void Require(bool ok, const std::string& field, const std::string& value, const std::string& problem) {
        // Does not stop the caller: code after a failed Require still runs and must cope with the
        // bad value. The message arguments are built even when ok is true.
        if (!ok) Fail(field, value, problem);
    }

    // An optional list that is absent gives null without a fault, but one of the wrong type is a
    // fault even when optional. Object follows the same rule.
    const Json* Array(const Json& object, const std::string& path, const char* key, bool required = true) {
        const Json* v = Field(object, path, key, required);
        if (v != nullptr && !v->is_array()) {
            Fail(path + key, Show(v), "expected a list");
            return nullptr;
        }
        return v;
    }

    const Json* Object(const Json& object, const std::string& path, const char* key, bool required = true) {
        const Json* v = Field(object, path, key, required);
        if (v != nullptr && !v->is_object()) {
            Fail(path + key, Show(v), "expected an object");
            return nullptr;
        }
        return v;
    }

    // A size of 0 accepts a list of any length. After a fault the result can be empty, or full
    // length with zeros from the bad element on, so callers must ask Failed before they index it.
    std::vector<float> Floats(const Json& object, const std::string& path, const char* key, std::size_t size) {
        std::vector<float> out;
        const Json* v = Array(object, path, key);
        if (v == nullptr) return out;
        if (size != 0 && v->size() != size) {
            Fail(path + key, Show(v), "expected a list of " + std::to_string(size) + " numbers");
            return out;
        }
        // The element's index goes into the field name, so a fault points at, for example,
        // "ambients[0].fogColor[2]".
        for (std::size_t i = 0; i < v->size(); ++i) out.push_back(FloatValue((*v)[i], path + key + "[" + std::to_string(i) + "]"));
        return out;
    }

    // Stops at the first element that is not a string and returns those before it, so after a
    // fault the result may be shorter than the list.
    std::vector<std::string> Strings(const Json& object, const std::string& path, const char* key) {
        std::vector<std::string> out;
        const Json* v = Array(object, path, key);
        if (v == nullptr) return out;
        for (std::size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_string()) {
                Fail(path + key + "[" + std::to_string(i) + "]", Show(&(*v)[i]), "expected a string");
                return out;
            }
            out.push_back((*v)[i].get<std::string>());
        }
        return out;
    }

private:
    static constexpr std::size_t ShownLength = 60;

    // Gives "1 key" but "2 keys" and "0 keys".
    static std::string Count(std::size_t n, const char* noun) {
        return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
    }

    static std::string Scalar(const Json& value) {
        if (value.is_string()) {
            // Cut before quoting, so a long string is not copied whole; a cut inside a UTF-8 sequence is
            // written as U+FFFD.
            const auto& text = value.get_ref<const std::string&>();
            // A string cut to 60 bytes is still longer than 60 once quoted, so Show sees that it
            // is too long and adds the dots.
            const Json cut = text.size() > ShownLength ? Json(text.substr(0, ShownLength)) : value;
            // The indent of -1 keeps the text on one line. The default error handler would throw
            // on a sequence broken by the cut, in the middle of building an error message.
            return cut.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        return value.dump();
    }

    std::string _file;
    // Empty means no fault so far; Failed relies on this, and Fail cannot write an empty message
    // because of its separators.
    std::string _error;
};

// Numbers written back into messages the way the file would show them.
std::string Number(double value) {
    // The stream's default of six significant digits hides the float rounding: 1.2f widened to
    // double prints as 1.2, not 1.2000000476837158.
    std::ostringstream text;
    text << value;
    return text.str();
}

// Gives a prefix such as "ambients[2]." to which a key can be appended directly. A message about
// the element itself has to leave off the final dot.
std::string Indexed(const char* list, std::size_t index) { return std::string(list) + "[" + std::to_string(index) + "]."; }

// When the entry is missing or a field is bad, a default or partly filled record is returned; the
// fault sits in the reader, so the caller need not check here.
AdmobDef ReadAdmob(Reader& r, const Json& ads, const char* key) {
    AdmobDef def;
    const Json* o = r.Object(ads, "ads.", key);
    if (o == nullptr) return def;
    const std::string path = std::string("ads.") + key + ".";
    def.AdsHash = r.String(*o, path, "adsHash");
    def.InterstitialBaseHash = r.String(*o, path, "interstitialBaseHash");
    def.BannerBaseHash = r.String(*o, path, "bannerBaseHash");
    def.RewardedBaseHash = r.String(*o, path, "rewardedBaseHash");
    return def;
}

// Besides the path record this fills moduleCounts, one entry per lane template in the same order,
// so that an index into it is the lane number. ReadAmbients needs it to check tile looks.
void ReadPath(Reader& r, const Json& root, const ContentCatalog& catalog, GameDefinitions& defs,
              std::vector<int>& moduleCounts) {
    const Json* path = r.Object(root, "", "path");
    if (path == nullptr) return;
    const Json* prefabs = r.Array(*path, "path.", "prefabs");
    if (prefabs != nullptr && prefabs->size() != 3) {
        r.Fail("path.prefabs", Reader::Show(prefabs), "expected exactly three lane templates (lanes 0, 1, 2)");
    }
    // After a wrong count this read does nothing and returns no names, so the loop below is
    // skipped.
    const std::vector<std::string> names = r.Strings(*path, "path.", "prefabs");
    for (std::size_t i = 0; i < names.size() && !r.Failed(); ++i) {
        const ContentCatalog::LaneTemplate* lane = catalog.FindLaneTemplate(names[i]);
        if (lane == nullptr) {
            r.Fail("path.prefabs[" + std::to_string(i) + "]", Reader::Quoted(names[i]), "no lane template of that name");
            return;
        }
        defs.path.Prefabs.push_back(lane->prefab);
        moduleCounts.push_back(lane->moduleCount);
    }
    defs.path.RadiusVariation = r.Float(*path, "path.", "radiusVariation");
    defs.path.ChangeLaneMaxAngle = r.Float(*path, "path.", "changeLaneMaxAngle");
    // Optional, with 0 when absent; the other fields of the path are required.
    defs.path.RingPieces = r.Int(*path, "path.", "ringPieces", false, 0);
    if (r.Failed()) return;
    r.Require(defs.path.RadiusVariation >= 0.0f, "path.radiusVariation", Reader::ShowKey(*path, "radiusVariation"),
              "must not be negative");
    // The absolute value allows both signs: -360 and 360 pass, 361 and -361 do not.
    r.Require(std::abs(defs.path.ChangeLaneMaxAngle) <= 360.0f, "path.changeLaneMaxAngle",
              Reader::ShowKey(*path, "changeLaneMaxAngle"), "must lie between -360 and 360 degrees");
    r.Require(defs.path.RingPieces >= 0, "path.ringPieces", Reader::ShowKey(*path, "ringPieces"), "must not be negative");
}

// The list under key: objects, each naming under "prefab" a template that find (a lookup of the catalog)
// knows, and read on by readRest(object, path, def) into defs. Stops at the first failure.
template <class Def, class Find, class ReadRest>
void ReadTemplateList(Reader& r, const Json& root, const char* key, const char* kind, Find find, ReadRest readRest,
                      std::vector<Def>& defs) {
    // The list itself is required, but an empty one is accepted here; only a missing key or a
    // value that is not a list is a fault.
    const Json* list = r.Array(root, "", key);
    if (list == nullptr) return;
    for (std::size_t i = 0; i < list->size() && !r.Failed(); ++i) {
        const std::string path = Indexed(key, i);
        const Json& o = (*list)[i];
        if (!o.is_object()) {
            r.Fail(std::string(key) + "[" + std::to_string(i) + "]", Reader::Show(&o), "expected an object");
            return;
        }
        const std::string name = r.String(o, path, "prefab");
        if (r.Failed()) return;
        // find returns a pointer to the catalog's own entry, or null for an unknown name; the
        // entry is copied into def below.
        const auto* prefab = find(name);
        if (prefab == nullptr) {
            r.Fail(path + "prefab", Reader::Quoted(name), std::string("no ") + kind + " template of that name");
            return;
        }
        // Each entry is built apart and appended only after readRest has left no fault, so defs
        // never receives a half-read one.
        Def def;
        def.Prefab = *prefab;
        readRest(o, path, def);
        if (r.Failed()) return;
        defs.push_back(std::move(def));
    }
}

void ReadObstacles(Reader& r, const Json& root, const ContentCatalog& catalog, GameDefinitions& defs) {
    ReadTemplateList(
        r, root, "obstacles", "obstacle", [&](const std::string& name) { return catalog.FindObstacle(name); },
        [&](const Json& o, const std::string& path, ObstacleDef& def) {
            // Optional: without the key the obstacle's list of rotations stays empty. After a bad
            // element the loop runs on and adds zeros, which does no harm because ReadTemplateList
            // then drops the def.
            if (const Json* rotations = r.Array(o, path, "randomRotations", false)) {
                for (std::size_t k = 0; k < rotations->size(); ++k) {
                    def.RandomRotations.push_back(r.IntValue((*rotations)[k], path + "randomRotations[" + std::to_string(k) + "]"));
                }
            }
        },
        defs.obstacles);
}

void ReadSideProps(Reader& r, const Json& root, const ContentCatalog& catalog, GameDefinitions& defs) {
    ReadTemplateList(
        r, root, "sideProps", "decoration", [&](const std::string& name) { return catalog.FindSideProp(name); },
        [&](const Json& o, const std::string& path, SidePropsDef& def) {
            def.Probability = r.Float(o, path, "probability");
            def.Separation = r.Int(o, path, "separation");
            def.MaxX = r.Float(o, path, "maxX");
            const auto posY = r.Floats(o, path, "posYRange", 2);
            const auto scale = r.Floats(o, path, "scaleRange", 2);
            // Needed before the indexing below: after a fault posY or scale may be empty, while
            // without one both have exactly two elements.
            if (r.Failed()) return;
            def.PosYRange = {posY[0], posY[1]};
            def.ScaleRange = {scale[0], scale[1]};
            r.Require(def.Probability >= 0.0f && def.Probability <= 1.0f, path + "probability",
                      Reader::ShowKey(o, "probability"), "must lie between 0 and 1");
            // Decorations stand from 1 to MaxX units beside their edge tile.
            r.Require(def.MaxX >= 1.0f, path + "maxX", Reader::ShowKey(o, "maxX"), "must be at least 1");
            r.Require(posY[0] <= posY[1], path + "posYRange", Reader::ShowKey(o, "posYRange"),
                      "the lower bound must not exceed the upper bound");
            // The lower bound must be above zero, so the whole range is positive; equal bounds are
            // allowed and give a fixed scale.
            r.Require(scale[0] > 0.0f && scale[0] <= scale[1], path + "scaleRange", Reader::ShowKey(o, "scaleRange"),
                      "needs a positive lower bound that does not exceed the upper bound");
        },
        defs.sideProps);
}

// Must run after ReadPath, ReadObstacles and ReadSideProps, because an ambient refers to their
// entries by index. Each index and weight list is checked here against what those functions have
// read.
void ReadAmbients(Reader& r, const Json& root, const ContentCatalog& catalog, GameDefinitions& defs,
                  const std::vector<int>& moduleCounts) {
    const Json* list = r.Array(root, "", "ambients");
    if (list == nullptr) return;
    if (list->empty()) r.Fail("ambients", "[]", "at least one ambient is needed");
    for (std::size_t i = 0; i < list->size() && !r.Failed(); ++i) {
        const std::string path = Indexed("ambients", i);
        const Json& o = (*list)[i];
        if (!o.is_object()) {
            r.Fail("ambients[" + std::to_string(i) + "]", Reader::Show(&o), "expected an object");
            return;
        }
        AmbientDef def;
        def.PathModule = r.Int(o, path, "pathModule");
        // Read with any length; the comparison with the number of obstacles follows below, where
        // it can name the count that is needed.
        def.ObstaclesProbabilities = r.Floats(o, path, "obstaclesProbabilities", 0);
        def.Duration = r.Int(o, path, "duration");
        def.SidePropIndex = r.Int(o, path, "sidePropIndex");
        const auto fog = r.Floats(o, path, "fogColor", 4);
        const std::string sky = r.String(o, path, "skyMaterial");
        // Guarantees that fog holds four values before they are indexed.
        if (r.Failed()) return;
        def.FogColor = {fog[0], fog[1], fog[2], fog[3]};
        for (std::size_t c = 0; c < fog.size(); ++c) {
            if (fog[c] < 0.0f || fog[c] > 1.0f) {
                r.Fail(path + "fogColor[" + std::to_string(c) + "]", Number(fog[c]), "must lie between 0 and 1");
                return;
            }
        }
        // One module index serves all lanes, so it must exist in every template. With counts of 4,
        // 4 and 3, index 3 fits lanes 0 and 1 but is refused for lane 2.
        for (std::size_t lane = 0; lane < moduleCounts.size(); ++lane) {
            if (def.PathModule < 0 || def.PathModule >= moduleCounts[lane]) {
                r.Fail(path + "pathModule", std::to_string(def.PathModule),
                       "outside the " + std::to_string(moduleCounts[lane]) + " tile looks of lane template " +
                           std::to_string(lane));
                return;
            }
        }
        if (def.ObstaclesProbabilities.size() < defs.obstacles.size()) {
            // Field can still return the value here, because the arguments are evaluated before
            // Fail records the fault.
            r.Fail(path + "obstaclesProbabilities", Reader::Show(r.Field(o, path, "obstaclesProbabilities")),
                   "needs a weight for each of the " + std::to_string(defs.obstacles.size()) + " obstacles");
            return;
        }
        // Summed in double so that the total itself cannot overflow: two weights of 3e38 each fit
        // a float, but their sum of 6e38 does not and is caught below.
        double sum = 0.0;
        for (float w : def.ObstaclesProbabilities) {
            if (w < 0.0f) {
                r.Fail(path + "obstaclesProbabilities", Reader::Show(r.Field(o, path, "obstaclesProbabilities")),
                       "weights must not be negative");
                return;
            }
            sum += w;
        }
        // Negative weights are already ruled out, so this catches a list of zeros, and also an
        // empty list, which passes the length check when there are no obstacles.
        if (!(sum > 0.0)) {
            r.Fail(path + "obstaclesProbabilities", Reader::Show(r.Field(o, path, "obstaclesProbabilities")),
                   "the weights must have a positive sum");
            return;
        }
        // The obstacle pool adds them up in single precision.
        if (sum > static_cast<double>(std::numeric_limits<float>::max())) {
            r.Fail(path + "obstaclesProbabilities", Reader::Show(r.Field(o, path, "obstaclesProbabilities")),
                   "the weights add up to a number out of range");
            return;
        }
        if (def.Duration <= 0) {
            r.Fail(path + "duration", Reader::ShowKey(o, "duration"), "must be a positive number of pieces");
            return;
        }
        // The sign is tested first, so the cast to an unsigned type sees only values from 0 up.
        // With an empty list of decorations every index is refused.
        if (def.SidePropIndex < 0 || static_cast<std::size_t>(def.SidePropIndex) >= defs.sideProps.size()) {
            r.Fail(path + "sidePropIndex", std::to_string(def.SidePropIndex),
                   "outside the list of " + std::to_string(defs.sideProps.size()) + " side decorations");
            return;
        }
        // Only the pointer is stored, so the material must live as long as the definitions are
        // used.
        def.SkyMaterial = catalog.FindMaterial(sky);
        if (def.SkyMaterial == nullptr) {
            r.Fail(path + "skyMaterial", Reader::Quoted(sky), "no material of that name");
            return;
        }
        defs.ambients.push_back(std::move(def));
    }
}

// Needs no catalog and nothing from the other sections; heroes are plain values. The order in the
// file is kept, so the index of a hero is its position in the list.
void ReadHeroes(Reader& r, const Json& root, GameDefinitions& defs) {
    const Json* list = r.Array(root, "", "charactersShopData");
    if (list == nullptr) return;
    if (list->empty()) r.Fail("charactersShopData", "[]", "at least one hero is needed");
    for (std::size_t i = 0; i < list->size() && !r.Failed(); ++i) {
        const std::string path = Indexed("charactersShopData", i);
        const Json& o = (*list)[i];
        if (!o.is_object()) {
            r.Fail("charactersShopData[" + std::to_string(i) + "]", Reader::Show(&o), "expected an object");
            return;
        }
        CharacterShopDataDef def;
        def.Name = r.String(o, path, "name");
        def.Speed = r.Float(o, path, "speed");
        def.Price = r.Int(o, path, "price");
        if (r.Failed()) return;
        // These checks do not return, so a hero that fails them is still appended; LoadText
        // discards the whole record in that case.
        r.Require(def.Speed > 0.0f, path + "speed", Reader::ShowKey(o, "speed"), "must be positive");
        r.Require(def.Price >= 0, path + "price", Reader::ShowKey(o, "price"), "must not be negative");
        defs.charactersShopData.push_back(std::move(def));
    }
}

void ReadServices(Reader& r, const Json& root, GameDefinitions& defs) {
    const Json* ads = r.Object(root, "", "ads");
    if (ads != nullptr) {
        // Optional: without the key a video pays 50, the same value as the default in AdsDef.
        defs.ads.GemsPerAd = r.Int(*ads, "ads.", "gemsPerAd", false, 50);
        r.Require(r.Failed() || defs.ads.GemsPerAd >= 0, "ads.gemsPerAd", Reader::ShowKey(*ads, "gemsPerAd"),
                  "must not be negative");
        r.Require(r.Failed() || defs.ads.GemsPerAd <= AdsDef::MaxGemsPerAd, "ads.gemsPerAd",
                  Reader::ShowKey(*ads, "gemsPerAd"), "must be at most " + std::to_string(AdsDef::MaxGemsPerAd));
        // All three entries are required whatever the running platform is, since the choice
        // between them is made later, by AdsDef::Admob.
        defs.ads.AdmobAndroid = ReadAdmob(r, *ads, "admobAndroid");
        defs.ads.AdmobIOS = ReadAdmob(r, *ads, "admobIOS");
        defs.ads.AdmobDefault = ReadAdmob(r, *ads, "admobDefault");
    }
    const Json* services = r.Object(root, "", "gameServices");
    if (services != nullptr) {
        GameServicesDef& g = defs.gameServices;
        g.AndroidLeaderboardHash = r.String(*services, "gameServices.", "androidLeaderboardHash");
        g.IOSLeaderboardHash = r.String(*services, "gameServices.", "iOSLeaderboardHash");
        g.DefaultLeaderboardHash = r.String(*services, "gameServices.", "defaultLeaderboardHash");
        // The two arrays run in parallel: the list named at position i is read into the target at
        // position i, so a change to one needs the same change to the other.
        const char* lists[] = {"androidAchievementsHashes", "iOSAchievementsHashes", "defaultAchievementsHashes"};
        std::vector<std::string>* targets[] = {&g.AndroidAchievementsHashes, &g.IOSAchievementsHashes,
                                               &g.DefaultAchievementsHashes};
        for (int i = 0; i < 3 && !r.Failed(); ++i) {
            *targets[i] = r.Strings(*services, "gameServices.", lists[i]);
            if (!r.Failed() && targets[i]->size() < 5) {
                r.Fail(std::string("gameServices.") + lists[i], Reader::Show(r.Field(*services, "gameServices.", lists[i])),
                       "needs at least five achievement ids (four scores, then owning every hero)");
            }
        }
        // Optional: without this list no texts are stored and the count check below is skipped.
        const Json* texts = r.Array(*services, "gameServices.", "achievements", false);
        for (std::size_t i = 0; texts != nullptr && i < texts->size() && !r.Failed(); ++i) {
            const std::string path = Indexed("gameServices.achievements", i);
            const Json& o = (*texts)[i];
            if (!o.is_object()) {
                r.Fail("gameServices.achievements[" + std::to_string(i) + "]", Reader::Show(&o), "expected an object");
                break;
            }
            AchievementTextDef text;
            text.Name = r.String(o, path, "name");
            text.Description = r.String(o, path, "description");
            g.Achievements.push_back(std::move(text));
        }
        // The texts are counted against the default ids only. With six default ids, a list of five
        // texts is refused.
        if (!r.Failed() && texts != nullptr && g.Achievements.size() != g.DefaultAchievementsHashes.size()) {
            r.Fail("gameServices.achievements", Reader::Show(texts),
                   "needs one name and description per achievement id (" +
                       std::to_string(g.DefaultAchievementsHashes.size()) + ")");
        }
    }
    // Required, but an empty string is accepted. The empty path marks a top-level field, so a
    // message names it without a prefix.
    defs.privacyPolicyURL = r.String(root, "", "privacyPolicyURL");
}

// Deeper than any definition needs, shallow enough for every recursive walk of a document.
constexpr int MaxNesting = 32;

// The daily reward: {"mode": "LOOP" | "REPEAT_LAST", "tiers": [{"gems", "hours", "showAd"}, ...]}, at
// least one tier, gems and hours not negative, hours at most ten years. Optional: without it one free tier
// of 24 hours is offered.
void ReadDailyGems(Reader& r, const Json& root, GameDefinitions& defs) {
    const Json* daily = r.Object(root, "", "dailyGems", false);
    // Without the block, defs.dailyGems keeps the values it was constructed with.
    if (daily == nullptr) return;
    DailyGemsDef& d = defs.dailyGems;
    // After an earlier fault mode is empty and falls through to the last branch, where Fail
    // changes nothing, so the first message stands.
    const std::string mode = r.String(*daily, "dailyGems.", "mode");
    if (mode == "LOOP") {
        d.Mode = DailyGemsDef::EnumMode::LOOP;
    } else if (mode == "REPEAT_LAST") {
        d.Mode = DailyGemsDef::EnumMode::REPEAT_LAST;
    } else {
        r.Fail("dailyGems.mode", "\"" + mode + "\"", "expected \"LOOP\" or \"REPEAT_LAST\"");
    }
    const Json* tiers = r.Array(*daily, "dailyGems.", "tiers");
    if (tiers == nullptr) return;
    if (tiers->empty()) r.Fail("dailyGems.tiers", "[]", "needs at least one tier");
    // Removes the built-in tier, which would otherwise come before the authored ones. An empty
    // list has already recorded a fault, so no accepted record ends up without tiers.
    d.Tiers.clear();
    for (std::size_t i = 0; i < tiers->size() && !r.Failed(); ++i) {
        const std::string path = Indexed("dailyGems.tiers", i);
        const Json& o = (*tiers)[i];
        if (!o.is_object()) {
            // Drops the final dot of the prefix: "dailyGems.tiers[1]." becomes
            // "dailyGems.tiers[1]", the name of the element itself.
            r.Fail(path.substr(0, path.size() - 1), Reader::Show(&o), "expected an object");
            break;
        }
        DailyGemsDef::Tier tier;
        tier.Gems = r.Int(o, path, "gems");
        tier.Hours = r.Float(o, path, "hours");
        // Optional: a tier that leaves it out keeps the default of Tier, where a video must be
        // watched.
        const Json* showAd = r.Field(o, path, "showAd", false);
        if (showAd != nullptr) {
            r.Require(showAd->is_boolean(), path + "showAd", Reader::Show(showAd), "expected true or false");
            // Tested again because Require does not stop the function, and reading another type as
            // bool would throw.
            if (showAd->is_boolean()) tier.ShowAd = showAd->get<bool>();
        }
        r.Require(tier.Gems >= 0, path + "gems", Reader::ShowKey(o, "gems"), "must not be negative");
        r.Require(tier.Hours >= 0.0f, path + "hours", Reader::ShowKey(o, "hours"), "must not be negative");
        r.Require(tier.Hours <= DailyGemsDef::MaxTierHours, path + "hours", Reader::ShowKey(o, "hours"),
                  "must be at most " + std::to_string(static_cast<int>(DailyGemsDef::MaxTierHours)) + " (ten years)");
        d.Tiers.push_back(tier);
    }
}

} // namespace

GameDefinitionLoader::Result GameDefinitionLoader::LoadText(const std::string& text, const std::string& fileName,
                                                            const ContentCatalog& catalog) {
    Result result;
    // Runs before the parser, so a text nested more than MaxNesting deep is turned away before
    // anything walks it recursively.
    if (const auto fault = Platform::JsonTextCheck::Find(text, MaxNesting)) {
        // Quoted as JSON, so a line break or a control character at the fault stays on the message's line.
        const std::string near = fault->near.empty() ? std::string("(end of file)") : Reader::Quoted(fault->near);
        result.error = fileName + ": (syntax) " + Platform::JsonTextCheck::LineAndColumn(text, fault->offset) + ": " + near + ": " + fault->problem;
        return result;
    }
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {
        // The check above has seen every fault the parser reports; this is for what it could not foresee.
        result.error = fileName + ": (syntax) (whole file): (not shown): " + e.what();
        return result;
    }
    Reader r(fileName);
    // The Read functions look up keys, which a list or a scalar does not have; without this test
    // such a file would be reported as lacking the field "path".
    if (!root.is_object()) {
        r.Fail("(top level)", Reader::Show(&root), "expected one JSON object");
        result.error = r.Error();
        return result;
    }
    // Filled locally and moved out only at the end, so a failed load hands over an error and none
    // of the values read so far.
    GameDefinitions defs;
    std::vector<int> moduleCounts;
    ReadPath(r, root, catalog, defs, moduleCounts);
    ReadObstacles(r, root, catalog, defs);
    ReadSideProps(r, root, catalog, defs);
    ReadAmbients(r, root, catalog, defs, moduleCounts);
    ReadHeroes(r, root, defs);
    ReadServices(r, root, defs);
    ReadDailyGems(r, root, defs);
    // One check is enough for all sections, because the reader still holds the first fault of any
    // of them.
    if (r.Failed()) {
        result.error = r.Error();
        return result;
    }
    result.definitions = std::move(defs);
    return result;
}

} // namespace Velk::Games::Skarn
