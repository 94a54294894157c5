// Small scripts the engine tests place on objects to watch the engine work.
#pragma once

#include <string>
#include <vector>

#include "harness/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Script.h"

namespace busline::test {

// Writes one log line per callback, "<object> <callback>", so tests can
// compare the order of the engine's calls.
class Recorder : public Script<Recorder> {
  public:
    static void describe(ScriptType<Recorder>& t) {
        t.field("label", &Recorder::label);
        t.op("Ping", &Recorder::Ping);
        t.op("Count", &Recorder::Count);
        t.op("Say", &Recorder::Say);
    }
    std::string label;
    int updates = 0;
    int fixedUpdates = 0;
    int pings = 0;
    int counted = 0;

    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    void onDestroy() override { note("destroy"); }
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixedUpdates; }
    void onTriggerEnter(SceneObject& o) override { note("triggerEnter " + o.name()); }
    void onTriggerStay(SceneObject& o) override { note("triggerStay " + o.name()); }
    void onTriggerExit(SceneObject& o) override { note("triggerExit " + o.name()); }
    void onCollisionEnter(SceneObject& o) override { note("collisionEnter " + o.name()); }

    void Ping() { ++pings; }
    void Count(int n) { counted += n; }
    void Say(const std::string& text) { note("say " + text); }

    void note(const std::string& what) { engine().log().write(object().name() + " " + what); }
};

inline void registerTestScripts(ScriptRegistry& r) {
    r.add<Recorder>("Recorder");
}

// Log lines that start with `prefix`, in order.
inline std::vector<std::string> linesStartingWith(const DebugLog& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : log.lines())
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

}  // namespace busline::test
