/*
 * Cuts a level's static objects into merged vertex chunks, then picks the chunks to draw for a
 * given camera. The cutting dresses each static object twice: once into a throwaway buffer to
 * learn its box and vertex count, then into the shared buffer once the order is settled. The boxes
 * found in the first pass decide the square, the order inside a chunk and the floor. The picking
 * works on the chunk boxes alone and hands back indices.
 */
#include "frontend/SceneryChunks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace busline::frontend {

namespace {

// A static object with the box round its dressed triangles and their count.
struct Dressed {
    const ObjectView* object = nullptr;
    size_t count = 0;
    Vec3 low{0.0f}, high{0.0f};
};

// Dresses into `scratch` only to measure: the buffer is filled by a second
// dressing in drawing order, so no copy of the scenery is held beside it.
Dressed measure(const ObjectView& o, std::vector<SceneryVertex>& scratch) {
    Dressed d;
    d.object = &o;
    scratch.clear();
    dressScenery(o, scratch);
    d.count = scratch.size();
    // An object without triangles keeps count 0 and a zero box that means nothing; chunkScenery
    // skips it by its count.
    if (scratch.empty()) return d;
    d.low = d.high = scratch.front().position;
    for (const SceneryVertex& v : scratch) {
        d.low = glm::min(d.low, v.position);
        d.high = glm::max(d.high, v.position);
    }
    return d;
}

constexpr float kFloorThickness = 2.0f;  // metres: a piece no thicker is flat

bool wide(const Dressed& d) {
    return std::max(d.high.x - d.low.x, d.high.z - d.low.z) > kChunkSide;
}

std::pair<int, int> squareOf(const Dressed& d) {
    const Vec3 centre = (d.low + d.high) * 0.5f;
    // Rounds down rather than towards zero: a centre at x = -10 falls in square -1, while a plain
    // cast would merge it with square 0.
    return {int(std::floor(centre.x / kChunkSide)), int(std::floor(centre.z / kChunkSide))};
}

// Appends the objects, highest top first, as one chunk.
void addChunk(std::vector<const Dressed*>& objects, bool isWide, SceneryChunks& out) {
    if (objects.empty()) return;
    // Stable, so objects with equal tops keep the order they had in the scene.
    std::stable_sort(objects.begin(), objects.end(), [](const Dressed* a, const Dressed* b) {
        return a->high.y > b->high.y;
    });
    SceneryChunk chunk;
    chunk.first = int(out.vertices.size());
    chunk.wide = isWide;
    chunk.low = objects.front()->low;
    chunk.high = objects.front()->high;
    for (const Dressed* d : objects) {
        chunk.low = glm::min(chunk.low, d->low);
        chunk.high = glm::max(chunk.high, d->high);
        dressScenery(*d->object, out.vertices);
    }
    chunk.count = int(out.vertices.size()) - chunk.first;
    out.chunks.push_back(chunk);
}

// The six planes of a view's frustum (a x + b y + c z + d >= 0 inside),
// from the rows of its matrix.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    const glm::vec4 x{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 y{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 z{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 w{m[0][3], m[1][3], m[2][3], m[3][3]};
    // A point is in view when -w <= x <= w, and so for y and z. The planes are left unnormalised,
    // since only the sign of the result is used.
    return {w + x, w - x, w + y, w - y, w + z, w - z};
}

bool outside(const std::array<glm::vec4, 6>& planes, Vec3 low, Vec3 high) {
    for (const glm::vec4& p : planes) {
        // The box's corner furthest along the plane's normal.
        const Vec3 far{p.x >= 0 ? high.x : low.x, p.y >= 0 ? high.y : low.y,
                       p.z >= 0 ? high.z : low.z};
        // If even that corner lies behind one plane, the whole box does. A box that misses the
        // view without being wholly behind a single plane is still kept.
        if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f) return true;
    }
    return false;
}

float distanceToBox(Vec3 eye, Vec3 low, Vec3 high) {
    // Per axis the gap is positive on one side of the box at most: eye 10 against [12, 20] gives 2
    // and -10, so 2. Inside, it is 0.
    return glm::length(glm::max(glm::max(low - eye, eye - high), Vec3{0.0f}));
}

}  // namespace

SceneryChunks chunkScenery(const std::vector<ObjectView>& objects) {
    SceneryChunks out;
    std::vector<Dressed> dressed;
    std::vector<SceneryVertex> scratch;
    size_t total = 0;
    for (const ObjectView& o : objects) {
        if (o.moves) continue;
        dressed.push_back(measure(o, scratch));
        total += dressed.back().count;
        if (o.emissive && o.shape == VisualShape::Sphere) out.lamps.push_back(o.position);
    }
    float widest = 0.0f;
    for (const Dressed& d : dressed) {
        const float across = std::min(d.high.x - d.low.x, d.high.z - d.low.z);
        // Judged by the narrower side, so a road of 600 by 22 m counts as 22 and loses to a ground
        // of 100 by 100.
        if (d.count == 0 || d.high.y - d.low.y > kFloorThickness || across <= widest) continue;
        widest = across;
        out.floorLow = d.low;
        out.floorHigh = d.high;
    }
    out.vertices.reserve(total);
    std::map<std::pair<int, int>, std::vector<const Dressed*>> squares;
    std::vector<const Dressed*> wides;
    // Pointers into `dressed` are taken only now that it has stopped growing; a later push_back
    // could move its elements.
    for (const Dressed& d : dressed) {
        if (d.count == 0) continue;
        if (wide(d))
            wides.push_back(&d);
        else
            squares[squareOf(d)].push_back(&d);
    }
    for (auto& [square, list] : squares) addChunk(list, false, out);
    addChunk(wides, true, out);
    return out;
}

std::vector<int> chunksInView(const std::vector<SceneryChunk>& chunks, const glm::mat4& viewProj,
                              Vec3 eye, float reach) {
    const std::array<glm::vec4, 6> planes = frustumPlanes(viewProj);
    std::vector<std::pair<float, int>> seen;
    int wideChunk = -1;
    for (int i = 0; i < int(chunks.size()); ++i) {
        const SceneryChunk& c = chunks[size_t(i)];
        if (outside(planes, c.low, c.high)) continue;
        if (c.wide) {
            wideChunk = i;
            continue;
        }
        const float distance = distanceToBox(eye, c.low, c.high);
        // Only square chunks are held to the reach; the wide one needs just to be in the frustum.
        if (distance <= reach) seen.push_back({distance, i});
    }
    std::sort(seen.begin(), seen.end());
    std::vector<int> order;
    for (const auto& [distance, i] : seen) order.push_back(i);
    if (wideChunk >= 0) order.push_back(wideChunk);
    return order;
}

bool floorAround(Vec3 low, Vec3 high, Vec3 eye, float reach) {
    // The default empty box (low 0, high -1) fails here for a reach of zero or more.
    return eye.y >= high.y && eye.x - reach >= low.x && eye.x + reach <= high.x &&
           eye.z - reach >= low.z && eye.z + reach <= high.z;
}

}  // namespace busline::frontend
