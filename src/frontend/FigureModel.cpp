/*
 * Turns a seed into a person's looks and builds that person out of simple solids. figureLook draws
 * colours, hair, height and width from one seeded generator, so the same seed gives the same
 * person. buildFigure then takes that look with a pose and a walk phase, works out the joint
 * angles first and hangs legs, torso, arms and head on them, handing each solid to the
 * ModelBuilder. Its sizes are shares of one scaled height, so proportions hold for tall and short
 * figures alike. Nothing is kept between calls; the caller holds the look and advances the phase.
 */
#include "frontend/FigureModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace busline::frontend {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kHeadSides = 6;

// An entry is chosen by a random number modulo the palette's length, so adding, removing or
// reordering colours changes the looks existing seeds give.
const glm::vec4 kSkins[] = {{0.96f, 0.80f, 0.69f, 1}, {0.90f, 0.70f, 0.56f, 1},
                            {0.78f, 0.57f, 0.42f, 1}, {0.62f, 0.43f, 0.30f, 1},
                            {0.45f, 0.30f, 0.20f, 1}, {0.33f, 0.22f, 0.15f, 1}};
const glm::vec4 kHair[] = {{0.08f, 0.07f, 0.06f, 1}, {0.25f, 0.16f, 0.09f, 1},
                           {0.45f, 0.30f, 0.16f, 1}, {0.85f, 0.72f, 0.42f, 1},
                           {0.68f, 0.68f, 0.66f, 1}, {0.55f, 0.22f, 0.10f, 1}};
const glm::vec4 kTops[] = {
    {0.80f, 0.18f, 0.16f, 1}, {0.18f, 0.35f, 0.75f, 1}, {0.20f, 0.58f, 0.30f, 1},
    {0.95f, 0.80f, 0.20f, 1}, {0.92f, 0.92f, 0.90f, 1}, {0.95f, 0.50f, 0.15f, 1},
    {0.50f, 0.25f, 0.60f, 1}, {0.15f, 0.55f, 0.58f, 1}, {0.45f, 0.45f, 0.48f, 1},
    {0.90f, 0.50f, 0.62f, 1}, {0.45f, 0.30f, 0.20f, 1}, {0.12f, 0.12f, 0.14f, 1}};
const glm::vec4 kLegs[] = {{0.20f, 0.28f, 0.48f, 1}, {0.12f, 0.14f, 0.22f, 1},
                           {0.08f, 0.08f, 0.09f, 1}, {0.66f, 0.58f, 0.42f, 1},
                           {0.40f, 0.40f, 0.42f, 1}, {0.38f, 0.26f, 0.18f, 1}};
const glm::vec4 kShoes[] = {
    {0.06f, 0.06f, 0.06f, 1}, {0.30f, 0.18f, 0.10f, 1}, {0.90f, 0.90f, 0.88f, 1}};
const glm::vec4 kUniformJacket{0.10f, 0.16f, 0.34f, 1};
const glm::vec4 kUniformTrousers{0.18f, 0.20f, 0.26f, 1};
const glm::vec4 kShirt{0.70f, 0.82f, 0.95f, 1};
const glm::vec4 kCapBadge{0.95f, 0.78f, 0.20f, 1};

// A small xorshift generator with a multiplied output. Each call to next() advances the state, so
// the order and number of draws are part of what a seed means.
class Pick {
  public:
    // The added constant gives seed 0 a state other than zero, which the shifts and xors could
    // never leave.
    explicit Pick(std::uint64_t seed)
        : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // The upper 32 bits of the product are returned, the better mixed half.
    std::uint32_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return std::uint32_t((state_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    template <class T, std::size_t N>
    const T& from(const T (&palette)[N]) {
        return palette[next() % N];
    }
    // Both ends can come up: the remainder runs from 0 to 999 and is divided by 999, in 1000 even
    // steps.
    float between(float lo, float hi) { return lo + (hi - lo) * float(next() % 1000) / 999.0f; }

  private:
    std::uint64_t state_;
};

// Where a limb of `length` ends, swung forward by `angle` from hanging down.
Vec3 swing(Vec3 from, float length, float angle) {
    // With y up and z forward, angle 0 gives (0, -1, 0), straight down, and half pi gives (0, 0,
    // 1), straight ahead; a negative angle swings the limb back.
    return from + length * Vec3{0.0f, -std::cos(angle), std::sin(angle)};
}

struct Joints {
    float hip, thigh, knee;  // a leg: the thigh's swing, the knee's bend
};

}  // namespace

// Each draw takes the next number of the seed's sequence, so a new trait drawn anywhere but last
// changes the traits after it for every seed.
FigureLook figureLook(std::uint64_t seed, bool driver) {
    Pick pick(seed);
    FigureLook look;
    look.skin = pick.from(kSkins);
    look.hair = pick.from(kHair);
    look.top = pick.from(kTops);
    look.legs = pick.from(kLegs);
    look.shoes = pick.from(kShoes);
    const std::uint32_t style = pick.next() % 10;
    // Of ten equally likely values 0 to 5 give short hair, 6 to 8 long and 9 none.
    look.hairStyle = style < 6 ? HairStyle::Short : style < 9 ? HairStyle::Long : HairStyle::Bald;
    // For a driver the && skips the draw, so stature and breadth come from one number earlier than
    // a passenger with the same seed would get.
    look.skirt = !driver && pick.next() % 5 == 0;
    look.stature = pick.between(0.93f, 1.04f);
    look.breadth = pick.between(0.9f, 1.12f);
    // The uniform goes over what was drawn, so the driver's skin, hair colour and build still vary
    // with the seed.
    if (driver) {
        look.uniform = true;
        look.top = kUniformJacket;
        look.legs = kUniformTrousers;
        look.shoes = kShoes[0];
        if (look.hairStyle == HairStyle::Long) look.hairStyle = HairStyle::Short;
    }
    return look;
}

void buildFigure(const FigureLook& look, float height, FigurePose pose, float phase,
                 ModelBuilder& out) {
    // Every length below is a share of h, which already holds the person's stature; breadth widens
    // only the shoulders and hips and what is measured from them.
    const float h = height * look.stature;
    const float limb = 0.075f * h, arm = 0.055f * h;
    const float shoulders = 0.2f * h * look.breadth, depth = 0.11f * h;
    const float thigh = 0.25f * h, shin = 0.25f * h;
    const float upperArm = 0.17f * h, forearm = 0.16f * h;

    // The walk: legs swing against each other, the knee bends while the leg
    // comes forward, the body rises a little over each straight leg.
    Joints left{0, 0, 0}, right{0, 0, 0};
    float lift = 0.0f, armLeft = 0.0f, armRight = 0.0f, elbow = 0.15f;
    // Thigh and shin together are 0.5 h, so a standing figure's ankles hang at 0.03 h, which
    // leaves room for the shoes.
    float hip = 0.53f * h;
    if (pose == FigurePose::Walking) {
        const float s = std::sin(phase);
        left.thigh = 0.45f * s;
        right.thigh = -0.45f * s;
        // The cosine is positive while the left thigh swings forward, so the knee bends just then.
        // At phase 0 the thigh hangs straight and the knee bends 0.7; at half pi the thigh is 0.45
        // ahead with the knee straight. The right leg does the same half a cycle later.
        left.knee = 0.7f * std::max(0.0f, std::cos(phase));
        right.knee = 0.7f * std::max(0.0f, -std::cos(phase));
        lift = 0.012f * h * std::abs(s);
        armLeft = -0.5f * s;
        armRight = 0.5f * s;
        elbow = 0.35f;
    } else if (pose == FigurePose::Sitting) {
        // The thighs lie level and the shins hang straight down, since half pi less half pi is 0.
        // The ankles come to 0.27 h - 0.25 h = 0.02 h, so the feet still reach the floor at y = 0.
        hip = 0.27f * h;
        left.thigh = right.thigh = 0.5f * kPi;
        left.knee = right.knee = 0.5f * kPi;
        armLeft = armRight = 0.35f;
        elbow = 0.9f;
    }
    hip += lift;
    const float shoulderY = hip + 0.29f * h;

    // Legs, and the shoes flat at their feet.
    const float hipHalf = 0.055f * h * look.breadth;
    for (const float side : {-1.0f, 1.0f}) {
        const Joints& j = side < 0 ? left : right;
        const Vec3 top{side * hipHalf, hip, 0.0f};
        const Vec3 knee = swing(top, thigh, j.thigh);
        // The knee's bend is subtracted, so the shin folds backwards; the elbow's is added further
        // down, so the forearm folds forwards.
        const Vec3 ankle = swing(knee, shin, j.thigh - j.knee);
        out.rod(top, knee, limb, look.legs);
        out.rod(knee, ankle, limb * 0.9f, look.skirt ? look.skin : look.legs);
        // The lower limit is half the shoe's height of 0.05 h, which keeps the sole from sinking
        // below y = 0. Standing, 0.03 h - 0.02 h = 0.01 h is raised to 0.025 h.
        out.box({ankle.x, std::max(ankle.y - 0.02f * h, 0.025f * h), ankle.z + 0.035f * h},
                {limb * 1.05f, 0.05f * h, 0.15f * h}, look.shoes);
    }
    // Sitting moves the skirt forward, over the level thighs.
    if (look.skirt)
        out.box({0, hip - 0.07f * h, pose == FigurePose::Sitting ? 0.1f * h : 0.0f},
                {shoulders * 0.95f, 0.16f * h, depth * 1.3f}, look.legs);

    // Hips and torso, a little wider at the shoulders.
    out.box({0, hip + 0.03f * h, 0}, {shoulders * 0.85f, 0.08f * h, depth}, look.legs);
    out.box({0, hip + 0.17f * h, 0}, {shoulders * 0.9f, 0.2f * h, depth}, look.top);
    out.box({0, shoulderY - 0.045f * h, 0}, {shoulders, 0.09f * h, depth * 1.05f}, look.top);
    if (look.uniform)
        out.panel({0, shoulderY - 0.04f * h, depth * 0.53f}, {0, 0, 1}, 0.06f * h, 0.08f * h,
                  kShirt);

    // Arms from the shoulders, the hands in skin.
    const float armX = shoulders * 0.5f + arm * 0.5f;
    for (const float side : {-1.0f, 1.0f}) {
        const float angle = side < 0 ? armLeft : armRight;
        const Vec3 shoulder{side * armX, shoulderY - arm * 0.5f, 0.0f};
        const Vec3 elbowAt = swing(shoulder, upperArm, angle);
        const Vec3 wrist = swing(elbowAt, forearm, angle + elbow);
        out.rod(shoulder, elbowAt, arm, look.top);
        out.rod(elbowAt, wrist, arm * 0.9f, look.top);
        out.rod(wrist, swing(wrist, 0.06f * h, angle + elbow), arm * 0.85f, look.skin);
    }

    // Neck, head and hair.
    const float headR = 0.062f * h, headH = 0.125f * h;
    // The head's lower end is at shoulderY + 0.025 h; standing, its top comes to 0.53 + 0.29 +
    // 0.025 + 0.125 = 0.97 h.
    const Vec3 head{0, shoulderY + 0.025f * h + headH * 0.5f, 0};
    out.box({0, shoulderY + 0.015f * h, 0}, {0.05f * h, 0.04f * h, 0.05f * h}, look.skin);
    out.prismY(head, headR, headH, kHeadSides, look.skin);
    // The cap takes the place of the hair, so a figure in uniform is built with none, whatever its
    // hairStyle.
    if (look.uniform) {
        out.prismY(head + Vec3{0, headH * 0.45f, 0}, headR * 1.12f, headH * 0.22f, kHeadSides,
                   kUniformJacket);
        out.box(head + Vec3{0, headH * 0.36f, headR * 1.05f},
                {headR * 1.6f, 0.01f * h, headR * 0.8f}, kUniformJacket);
        out.panel(head + Vec3{0, headH * 0.45f, headR * 1.1f}, {0, 0, 1}, headR * 0.4f,
                  headH * 0.12f, kCapBadge);
    } else if (look.hairStyle != HairStyle::Bald) {
        out.prismY(head + Vec3{0, headH * 0.4f, -0.004f * h}, headR * 1.08f, headH * 0.3f,
                   kHeadSides, look.hair);
        // The piece behind the head keeps its upper edge at the crown and grows downwards: short
        // hair ends 0.1 headH below the head's centre, long hair at 0.8 headH, past the chin at
        // 0.5.
        const float back = look.hairStyle == HairStyle::Long ? headH * 1.3f : headH * 0.6f;
        out.box(head + Vec3{0, headH * 0.5f - back * 0.5f, -headR * 0.55f},
                {headR * 2.0f, back, headR * 1.0f}, look.hair);
    }
}

}  // namespace busline::frontend
