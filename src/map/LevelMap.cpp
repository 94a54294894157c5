/*
 * Turns a level description into a top-down picture with a legend, and can write one picture per
 * level as PNG files. The scenery is built from the description, a frame is fitted around the
 * road's samples, and that frame converts every world position to pixels. Painting goes from the
 * bottom up: ground colour, grid, scenery, route, places, then numbers and names, with the legend
 * panel last. The batch call works through the single-file call, and both collect their problems
 * in the caller's list.
 */
#include "map/LevelMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/services/FileSystem.h"
#include "world/LevelCheck.h"
#include "world/LevelScenery.h"

namespace busline::map {

// The map draws the world's own descriptions and scenery.
using namespace busline::world;

namespace {

// Red, green, blue and alpha, each from 0 to 1. Only the route and the label background let what
// lies beneath show through.
const Color kRoute{1.0f, 0.85f, 0.15f, 0.95f};
const Color kStart{0.1f, 0.75f, 0.25f, 1.0f};
const Color kCheckpoint{1.0f, 1.0f, 1.0f, 1.0f};
const Color kInk{0.08f, 0.08f, 0.1f, 1.0f};
const Color kPanel{0.97f, 0.96f, 0.93f, 1.0f};
const Color kLabelBack{1.0f, 1.0f, 1.0f, 0.75f};
constexpr float kFrameMargin = 45.0f;  // metres of the world shown beyond the route

// Expects "#rrggbb": "#ff8000" gives 1.0, about 0.5 and 0. Digits that cannot be read leave their
// channel at 0, so a text without the leading # comes out black.
Color hex(const char* text, float alpha) {
    unsigned r = 0, g = 0, b = 0;
    std::sscanf(text, "#%02x%02x%02x", &r, &g, &b);
    return {r / 255.0f, g / 255.0f, b / 255.0f, alpha};
}

// Alpha is set to 1 whatever the input had, so an edge stays solid around a translucent fill.
Color darker(Color c) {
    return {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, 1.0f};
}

// Size z runs along the heading and x across it; height plays no part in the size. The corners go
// round the rectangle in order, which both the polygon fill and outline() need: swapping two would
// make the sides cross.
std::vector<Pixel> footprint(const MapFrame& frame, Vec3 centre, float yaw, Vec3 size) {
    const Vec3 along = Road::directionOf(yaw) * (size.z / 2);
    const Vec3 across = glm::cross(kWorldUp, Road::directionOf(yaw)) * (size.x / 2);
    return {frame.at(centre + along + across), frame.at(centre + along - across),
            frame.at(centre - along - across), frame.at(centre - along + across)};
}

void outline(MapCanvas& canvas, const std::vector<Pixel>& corners, float width, Color colour) {
    // The remainder joins the last corner back to the first, so callers pass each corner once.
    for (size_t i = 0; i < corners.size(); ++i)
        canvas.line(corners[i], corners[(i + 1) % corners.size()], width, colour);
}

// Holds references only, so the level, font, frame and canvas must outlive it. Use one painter per
// picture, because labels_ remembers the space already taken on that canvas.
class Painter {
  public:
    Painter(const LevelDescription& level, const MapFont& font, const MapFrame& frame,
            MapCanvas& canvas)
        : level_(level), font_(font), frame_(frame), canvas_(canvas) {}

    void paint(const LevelScenery& scenery) {
        // The list is the stacking order: a later group covers an earlier one, so trees hide parts
        // of roofs. A piece whose group is not listed is not drawn. The piece named "Ground" is
        // skipped because its colour already fills the canvas and it would cover everything else.
        for (const char* group : {"Road", "Pavements", "Markings", "Stops", "Buildings", "Props",
                                  "Trees", "Lamps", "Ground"})
            for (const ScenePiece& p : scenery.pieces)
                if (p.group == group && p.name != "Ground") piece(p);
        route();
        for (const Place& p : level_.places) volume(p);
        // Numbers come before names, so that label() finds their boxes in labels_ and moves out of
        // their way.
        checkpoints();
        start();
        for (const Place& p : level_.places) label(p);
    }

  private:
    void piece(const ScenePiece& p) {
        if (p.shape == "Cylinder" || p.shape == "Sphere" || p.shape == "Cone") {
            // Width in metres times pixels per metre, halved; the floor of 1.5 pixels keeps thin
            // posts visible on a long level's small scale.
            const float r = std::max(1.5f, p.size.x * frame_.scale / 2);
            canvas_.disc(frame_.at(p.position), r,
                         p.group == "Lamps" ? Color{0.3f, 0.3f, 0.3f, 1} : p.colour);
            return;
        }
        const auto corners = footprint(frame_, p.position, p.yaw, p.size);
        canvas_.polygon(corners, p.colour);
        if (p.group == "Buildings") outline(canvas_, corners, 1.2f, darker(p.colour));
    }

    void route() {
        const auto& points = level_.road.samples();
        // Written as i + 1 < size so that an empty list draws nothing; size() - 1 would wrap round
        // to a huge number.
        for (size_t i = 0; i + 1 < points.size(); ++i)
            canvas_.line(frame_.at(points[i]), frame_.at(points[i + 1]), 2.0f, kRoute);
        // Distances are metres along the road: a 100 m road gets arrows at 20 and 60.
        for (float d = 20.0f; d < level_.road.length(); d += 40.0f) arrow(d, kRoute, 7.0f);
    }

    // The size is in pixels. Dividing by the scale turns it into metres, so arrows look equally
    // large on every map: size 7 puts the tip 7 pixels ahead and the base corners 4.9 pixels to
    // each side.
    void arrow(float d, Color colour, float size) {
        const Pixel tip =
            frame_.at(level_.road.pointAt(d) + level_.road.directionAt(d) * (size / frame_.scale));
        const Pixel left = frame_.at(level_.road.pointAt(d) -
                                     level_.road.rightAt(d) * (size * 0.7f / frame_.scale));
        const Pixel right = frame_.at(level_.road.pointAt(d) +
                                      level_.road.rightAt(d) * (size * 0.7f / frame_.scale));
        canvas_.polygon({tip, left, right}, colour);
    }

    void volume(const Place& p) {
        // Translucent fill with a solid edge, so the road and route stay readable under the
        // volume.
        const Color colour = hex(p.kind->colour, 0.6f);
        const auto corners =
            footprint(frame_, placePosition(level_, p), placeHeading(level_, p), p.size);
        canvas_.polygon(corners, colour);
        outline(canvas_, corners, 2.0f, hex(p.kind->colour, 1.0f));
    }

    // Beside the volume on the door side; moved down past labels already drawn.
    void label(const Place& p) {
        const Pixel at =
            frame_.at(placePosition(level_, p) - level_.road.rightAt(p.at) * (p.size.x / 2 + 2.0f));
        const float size = 13.0f;
        const float width = textWidth(p.name, size) + 4.0f;
        // The box ends at the anchor and extends to its left, with 2 pixels of padding on either
        // side of the text.
        Pixel low{at.x - width, at.y - size * 0.6f};
        Pixel high{low.x + width, low.y + size * 1.3f};
        while (taken(low, high)) {
            // A step of 18.2 pixels is more than the box height of 16.9, so one step clears a
            // label at the same height. Both corners must move together.
            low.y += size * 1.4f;
            high.y += size * 1.4f;
        }
        labels_.push_back({low, high});
        canvas_.rectangle(low, high, kLabelBack);
        canvas_.text(font_, {low.x + 2.0f, low.y}, p.name, size, kInk);
    }

    bool taken(Pixel low, Pixel high) const {
        // Strict comparisons: boxes that merely touch do not count as overlapping.
        for (const auto& [l, h] : labels_)
            if (low.x < h.x && high.x > l.x && low.y < h.y && high.y > l.y) return true;
        return false;
    }

    float textWidth(const std::string& text, float size) const {
        float w = 0.0f;
        // Read as unsigned char so that bytes above 127 do not become negative glyph codes.
        for (unsigned char c : text) w += font_.glyph(c, size).advance;
        return w;
    }

    void checkpoints() {
        int n = 0;
        for (const Place& p : level_.places) {
            if (!p.kind->checkpoint) continue;
            // Numbers stand on the road's right side of the volume, names on the other. A taken
            // spot moves the number 22 pixels along, just past a 20-pixel box.
            Pixel at = frame_.at(placePosition(level_, p) +
                                 level_.road.rightAt(p.at) * (p.size.x / 2 + 3.0f));
            while (taken({at.x - 10, at.y - 10}, {at.x + 10, at.y + 10})) at.x += 22.0f;
            labels_.push_back({{at.x - 10, at.y - 10}, {at.x + 10, at.y + 10}});
            // The dark disc is 1.5 pixels larger in radius, which leaves a ring around the white
            // one.
            canvas_.disc(at, 10.0f, kInk);
            canvas_.disc(at, 8.5f, kCheckpoint);
            // Counts from 0 and only over checkpoint places, so it is not the index in
            // level_.places.
            const std::string number = std::to_string(n++);
            canvas_.text(font_, {at.x - textWidth(number, 13.0f) / 2, at.y - 7.0f}, number, 13.0f,
                         kInk);
        }
    }

    void start() {
        const float d = level_.startAt;
        const Vec3 base = level_.road.pointAt(d);
        const Vec3 f = level_.road.directionAt(d);
        const Vec3 r = level_.road.rightAt(d);
        // Nine pixels expressed in metres; the tip lies 12.6 pixels ahead of the start and the
        // base 9 behind.
        const float s = 9.0f / frame_.scale;
        const std::vector<Pixel> triangle{frame_.at(base + f * (s * 1.4f)),
                                          frame_.at(base - f * s + r * s),
                                          frame_.at(base - f * s - r * s)};
        canvas_.polygon(triangle, kStart);
        outline(canvas_, triangle, 1.5f, kInk);
        const Pixel at = frame_.at(base + r * (s * 1.5f) - f * (s * 2.5f));
        canvas_.text(font_, {at.x + 4.0f, at.y - 8.0f}, "Start", 14.0f, kInk);
    }

    const LevelDescription& level_;
    const MapFont& font_;
    const MapFrame& frame_;
    MapCanvas& canvas_;
    std::vector<std::pair<Pixel, Pixel>> labels_;  // boxes of the labels and numbers drawn
};

// Writes downwards from the top with y as the cursor, so the order of the calls is the order on
// the panel.
void legend(MapCanvas& canvas, const LevelDescription& level, const MapFont& font, float left) {
    canvas.rectangle({left, 0}, {float(canvas.width()), float(canvas.height())}, kPanel);
    float y = 16.0f;
    const float x = left + 16.0f;
    canvas.text(font, {x, y}, "Level " + std::to_string(level.level), 26.0f, kInk);
    y += 34.0f;
    char line[96];
    std::snprintf(line, sizeof line, "%s, %d lanes, %.0f m of road", level.setting.c_str(),
                  level.lanes, double(level.road.length()));
    canvas.text(font, {x, y}, line, 14.0f, kInk);
    y += 30.0f;
    // Captures y by reference and moves it down 24 pixels, ready for the next row.
    auto entry = [&](Color colour, const std::string& text, bool round) {
        if (round) {
            canvas.disc({x + 9.0f, y + 8.0f}, 8.0f, kInk);
            canvas.disc({x + 9.0f, y + 8.0f}, 6.5f, colour);
        } else {
            canvas.rectangle({x, y}, {x + 18.0f, y + 16.0f}, colour);
        }
        canvas.text(font, {x + 28.0f, y}, text, 14.0f, kInk);
        y += 24.0f;
    };
    entry(kRoute, "route, arrows in the direction of travel", false);
    entry(kStart, "start, pointing the way the bus faces", false);
    entry(kCheckpoint, "checkpoint, numbered in chain order", true);
    std::set<std::string> shown;
    for (const Place& p : level.places)
        if (shown.insert(p.kind->name).second)
            entry(hex(p.kind->colour, 1.0f), std::string(p.kind->name) + " (\"" + p.tag + "\")",
                  false);
    // These colours are written out here, not taken from the scenery, so a change of colour there
    // needs the same change here.
    entry({0.21f, 0.21f, 0.23f, 1}, "road", false);
    entry({0.66f, 0.63f, 0.58f, 1}, "pavement", false);
    entry({0.70f, 0.36f, 0.28f, 1}, "building", false);
    entry({0.20f, 0.45f, 0.20f, 1}, "tree", true);
    y += 10.0f;
    canvas.text(font, {x, y}, "scale: 1 square = 50 m", 13.0f, kInk);
}

}  // namespace

MapCanvas drawLevelMap(const LevelDescription& level, const MapFont& font, MapFrame* frameOut) {
    const LevelScenery scenery = buildScenery(level);
    MapFrame frame;
    // Starts from a real sample so that the box never includes a point off the route; the road
    // must have at least one sample.
    frame.low = level.road.samples().front();
    frame.high = frame.low;
    for (const Vec3& p : level.road.samples()) {
        frame.low = glm::min(frame.low, p);
        frame.high = glm::max(frame.high, p);
    }
    // The route and a street's depth of houses on every side, at least 300 m square.
    const Vec3 middle = (frame.low + frame.high) * 0.5f;
    // Worked per axis: a route 200 m by 900 m has halves of 145 and 495 with the margin, the first
    // is raised to 150, and the frame covers 300 m by 990 m.
    const Vec3 half = glm::max((frame.high - frame.low) * 0.5f + Vec3{kFrameMargin}, Vec3{150.0f});
    frame.low = middle - half;
    frame.high = middle + half;
    const Vec3 span = frame.high - frame.low;
    // The longer side decides, so both axes share one scale and shapes keep their proportions.
    frame.scale = float(kMapSize) / std::max(span.x, span.z);
    const int width = int(span.x * frame.scale + 2 * frame.margin) + kLegendWidth;
    // The minimum height leaves the legend room beside a shallow map.
    const int height = std::max(int(span.z * frame.scale + 2 * frame.margin), 520);
    Color ground{0.4f, 0.5f, 0.35f, 1.0f};
    for (const ScenePiece& p : scenery.pieces)
        if (p.name == "Ground") ground = p.colour;
    MapCanvas canvas(width, height, ground);
    // A 50 m grid, faint, for scale.
    const Color grid{0, 0, 0, 0.08f};
    // Begins at the first multiple of 50 inside the frame: a low edge of -130 gives -100.
    for (float gx = std::ceil(frame.low.x / 50.0f) * 50.0f; gx <= frame.high.x; gx += 50.0f)
        canvas.line(frame.at({gx, 0, frame.low.z}), frame.at({gx, 0, frame.high.z}), 1.0f, grid);
    for (float gz = std::ceil(frame.low.z / 50.0f) * 50.0f; gz <= frame.high.z; gz += 50.0f)
        canvas.line(frame.at({frame.low.x, 0, gz}), frame.at({frame.high.x, 0, gz}), 1.0f, grid);
    Painter(level, font, frame, canvas).paint(scenery);
    // Drawn after the map, so the panel covers whatever ran past the map's right edge.
    legend(canvas, level, font, float(width - kLegendWidth));
    // Callers that pass a frame can place world positions on the finished picture.
    if (frameOut) *frameOut = frame;
    return canvas;
}

bool writeLevelMap(const std::string& description, const std::string& png,
                   const MapFont& font, std::vector<std::string>& problems) {
    // An unreadable description ends here, before anything is drawn or written.
    std::optional<LevelDescription> level = readLevelDescription(description, problems);
    if (!level) return false;
    return drawLevelMap(*level, font).writePng(png, problems);
}

std::string levelFileName(int level, const char* extension) {
    char name[32];
    // Two digits at least: 3 with "json" gives level03.json, while 120 would keep all three.
    std::snprintf(name, sizeof name, "level%02d.%s", level, extension);
    return name;
}

int writeLevelMaps(const std::string& levels, const std::string& folder,
                   int count, const MapFont& font, std::vector<std::string>& problems) {
    int written = 0;
    // Levels are numbered from 0 to count - 1. A failed one is left out of the total and the rest
    // still run, so a result below count means some maps were not written.
    for (int n = 0; n < count; ++n)
        if (writeLevelMap(files::join(levels, levelFileName(n, "json")),
                          files::join(folder, levelFileName(n, "png")), font, problems))
            ++written;
    return written;
}

}  // namespace busline::map
