/*
 * Folds a running game into one 64-bit number by feeding a single hash in a fixed order, from the
 * engine down through objects and components to field values. The order of the calls is part of
 * the result, so moving, adding or dropping one changes every hash and makes it incomparable with
 * those saved before.
 */
#include "game/StateHash.h"

#include "game/Fnv1a.h"
#include "platform/core/Engine.h"

namespace busline {

namespace {

void vector(Fnv1a& h, Vec3 v) {
    for (int i = 0; i < 3; ++i) h.number(v[i]);
}

void value(Fnv1a& h, const FieldValue& v) {
    // The kind goes in first, so values of different kinds are told apart even when their contents
    // feed the hash alike.
    h.integer(uint64_t(v.kind));
    switch (v.kind) {
        case FieldKind::Float:
        case FieldKind::Int:
            h.number(v.number);
            return;
        case FieldKind::Bool:
            h.flag(v.flag);
            return;
        case FieldKind::Text:
            h.text(v.text);
            return;
        case FieldKind::Color:
            for (float c : {v.color.r, v.color.g, v.color.b, v.color.a}) h.number(c);
            return;
        case FieldKind::Vec3:
            vector(h, v.vector);
            return;
        case FieldKind::Object:
            // References are hashed by path, because an address would differ between two identical
            // runs; a null one counts as empty text.
            h.text(v.object ? v.object->path() : std::string());
            return;
        case FieldKind::Component: {
            const Component* c = v.component.get();
            h.text(c ? c->object().path() + "#" + std::string(c->typeName()) : std::string());
            return;
        }
        case FieldKind::List:
            // The length goes in before the items, so the lists {1}, {2, 3} and {1, 2}, {3} do not
            // feed the same sequence.
            h.integer(v.items.size());
            for (const FieldValue& item : v.items) value(h, item);
            return;
    }
}

void component(Fnv1a& h, const Component& c) {
    h.text(c.typeName());
    h.flag(c.enabled());
    // A component without registered info adds its type and enabled flag alone.
    if (!c.info()) return;
    // Fields and the read-only state a script shows (latches, time left).
    for (const auto* entries : {&c.info()->fields, &c.info()->states})
        for (const FieldInfo& f : *entries) {
            h.text(f.name);
            value(h, f.get(c));
        }
}

void object(Fnv1a& h, const SceneObject& o) {
    h.text(o.path());
    h.flag(o.activeSelf());
    vector(h, o.localPosition());
    const Quat q = o.localRotation();
    for (float part : {q.w, q.x, q.y, q.z}) h.number(part);
    h.integer(o.components().size());
    for (const auto& c : o.components()) component(h, *c);
}

}  // namespace

uint64_t StateHash::of(const Engine& engine) {
    Fnv1a h;
    const Scene* scene = engine.currentScene();
    h.text(scene ? scene->name() : std::string());
    h.integer(engine.clock().frame());
    h.number(engine.clock().time());
    // Without a scene the clock and the stored settings are still hashed.
    if (scene)
        for (const SceneObject* o : scene->allObjects()) object(h, *o);
    for (const auto& [key, stored] : engine.store().entries()) {
        h.text(key);
        h.integer(uint32_t(stored));
    }
    return h.value();
}

}  // namespace busline
