// The script registry: every component class registers its name, its public
// fields in declared order with their types, and the operations that buttons
// and delayed calls reach by name. Scene loading, the content checker and the
// scenario runner learn about scripts from here alone.
//
//   void PassengerAI::describe(ScriptType<PassengerAI>& t) {
//       t.field("Speed", &PassengerAI::Speed);
//       t.op("MoveToward", &PassengerAI::MoveToward);
//   }
//   registry.add<PassengerAI>("PassengerAI");
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace busline {

enum class FieldKind { Float, Int, Bool, Text, Color, Vec3, Object, Component, List };
const char* fieldKindName(FieldKind kind);

// The type of a field; for lists, `element` describes the entries.
struct FieldType {
    FieldKind kind = FieldKind::Float;
    FieldKind element = FieldKind::Float;
    // For component references: the referenced class, and a finder that
    // returns the first such component on an object (or nullptr).
    std::type_index component = typeid(void);
    std::function<Component*(SceneObject&)> findComponent;
};

// A field value in a form the loader and the scenario runner can handle.
struct FieldValue {
    FieldKind kind = FieldKind::Float;
    double number = 0.0;
    bool flag = false;
    std::string text;
    Color color;
    Vec3 vector{0.0f};
    ObjectRef object;
    Ref<Component> component;
    std::vector<FieldValue> items;
};

struct FieldInfo {
    const char* name;
    FieldType type;
    std::function<FieldValue(const Component&)> get;
    std::function<void(Component&, const FieldValue&)> set;
    std::function<void(Component&)> bindName;
};

enum class ArgKind { None, Int, Float, Text };

struct OperationArg {
    ArgKind kind = ArgKind::None;
    long long integer = 0;
    double number = 0.0;
    std::string text;
};

struct OperationInfo {
    const char* name;
    ArgKind arg;
    std::function<void(Component&, const OperationArg&)> call;
    // The texts a text operation knows as its argument; empty: any text.
    // A scene's click wiring giving another is a content error.
    std::vector<std::string> knownArgs;

    // Empty when `arg` is one the operation knows; otherwise what is wrong
    // with it ("MainMenuFun knows no argument \"Pley\" (it knows ...)").
    std::string unknownArgument(const OperationArg& arg) const;
};

// What a script expects of the scene beyond the types of its fields, declared
// in its describe() and checked by `busline check` before the game runs (see
// docs/scene-format.md). "Objects of a field" are the objects an object
// reference names, the objects carrying a referenced component, or those of
// every entry of a list of either; empty entries are skipped (except by Filled).
enum class ExpectationKind {
    Length,      // the list field has exactly `count` entries
    SameLength,  // the list field has as many entries as the list field `other`
    Child,       // every object of the field has a child at position `count` (`other`: what it is)
    Component,   // every object of the field carries a component registered as `other`
    Filled,      // the reference, or every entry of the list, refers to something
};

struct ContentExpectation {
    ExpectationKind kind = ExpectationKind::Length;
    std::string field;
    std::string other;
    long long count = 0;
};

struct ScriptInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    // Read-only values of the script's private state (a countdown's time
    // left, a latch): scenarios can expect them, scene files cannot set them.
    std::vector<FieldInfo> states;
    std::vector<OperationInfo> operations;
    std::vector<ContentExpectation> expectations;
    // Tags the script compares: a scene tag that differs from one of them
    // only by case or surrounding blanks is reported as a misspelling.
    std::vector<std::string> tags;

    const FieldInfo* field(std::string_view name) const;
    const FieldInfo* state(std::string_view name) const;
    const OperationInfo* operation(std::string_view name) const;
};

namespace detail {

template <class Fill>
FieldValue withValue(FieldKind kind, Fill fill) {
    FieldValue v;
    v.kind = kind;
    fill(v);
    return v;
}

template <class T>
struct FieldTraits;

template <>
struct FieldTraits<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static FieldValue get(const float& v) {
        return withValue(kind, [&](FieldValue& out) { out.number = v; });
    }
    static void set(float& v, const FieldValue& f) { v = float(f.number); }
};
template <>
struct FieldTraits<double> {
    static constexpr FieldKind kind = FieldKind::Float;
    static FieldValue get(const double& v) {
        return withValue(kind, [&](FieldValue& out) { out.number = v; });
    }
    static void set(double& v, const FieldValue& f) { v = f.number; }
};
template <>
struct FieldTraits<int> {
    static constexpr FieldKind kind = FieldKind::Int;
    static FieldValue get(const int& v) {
        return withValue(kind, [&](FieldValue& out) { out.number = double(v); });
    }
    static void set(int& v, const FieldValue& f) { v = int(f.number); }
};
template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static FieldValue get(const bool& v) {
        return withValue(kind, [&](FieldValue& out) { out.flag = v; });
    }
    static void set(bool& v, const FieldValue& f) { v = f.flag; }
};
template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::Text;
    static FieldValue get(const std::string& v) {
        return withValue(kind, [&](FieldValue& out) { out.text = v; });
    }
    static void set(std::string& v, const FieldValue& f) { v = f.text; }
};
template <>
struct FieldTraits<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static FieldValue get(const Color& v) {
        return withValue(kind, [&](FieldValue& out) { out.color = v; });
    }
    static void set(Color& v, const FieldValue& f) { v = f.color; }
};
template <>
struct FieldTraits<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
    static FieldValue get(const Vec3& v) {
        return withValue(kind, [&](FieldValue& out) { out.vector = v; });
    }
    static void set(Vec3& v, const FieldValue& f) { v = f.vector; }
};
template <>
struct FieldTraits<ObjectRef> {
    static constexpr FieldKind kind = FieldKind::Object;
    static FieldValue get(const ObjectRef& v) {
        return withValue(kind, [&](FieldValue& out) { out.object = v; });
    }
    static void set(ObjectRef& v, const FieldValue& f) {
        v = f.object;  // keeps the field's own name
    }
};
template <class T>
struct FieldTraits<Ref<T>> {
    static_assert(std::is_base_of_v<Component, T>);
    static constexpr FieldKind kind = FieldKind::Component;
    static FieldValue get(const Ref<T>& v) {
        return withValue(kind, [&](FieldValue& out) { out.component = Ref<Component>(v.lock()); });
    }
    static void set(Ref<T>& v, const FieldValue& f) {
        v = Ref<T>(std::dynamic_pointer_cast<T>(f.component.lock()));  // keeps the field's own name
    }
};
template <class T>
struct FieldTraits<List<T>> {
    static constexpr FieldKind kind = FieldKind::List;
    static FieldValue get(const List<T>& v) {
        FieldValue out;
        out.kind = kind;
        for (const T& item : v) out.items.push_back(FieldTraits<T>::get(item));
        return out;
    }
    static void set(List<T>& v, const FieldValue& f) {
        v.clear();
        for (const FieldValue& item : f.items) {
            T value{};
            // An empty entry reports under the list's name.
            if constexpr (std::is_base_of_v<FieldNamed, T>) value.setFieldName(v.fieldName());
            FieldTraits<T>::set(value, item);
            v.push_back(std::move(value));
        }
    }
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class T>
FieldType fieldTypeOf() {
    FieldType t;
    t.kind = FieldTraits<T>::kind;
    if constexpr (IsRef<T>::value && !std::is_same_v<T, ObjectRef>) {
        using C = typename IsRef<T>::Target;
        t.component = typeid(C);
        t.findComponent = [](SceneObject& o) -> Component* { return o.get<C>(); };
    }
    return t;
}

template <class T>
struct ListElement {
    using type = void;
};
template <class T>
struct ListElement<List<T>> {
    using type = T;
};

}  // namespace detail

template <class D>
class ScriptType {
  public:
    explicit ScriptType(ScriptInfo& info) : info_(info) {}

    template <class M>
    ScriptType& field(const char* name, M D::*member) {
        FieldInfo f{name, detail::fieldTypeOf<M>(), {}, {}, {}};
        using E = typename detail::ListElement<M>::type;
        if constexpr (!std::is_void_v<E>) {
            FieldType element = detail::fieldTypeOf<E>();
            f.type.element = element.kind;
            f.type.component = element.component;
            f.type.findComponent = element.findComponent;
        }
        f.get = [member](const Component& c) {
            return detail::FieldTraits<M>::get(static_cast<const D&>(c).*member);
        };
        f.set = [member](Component& c, const FieldValue& v) {
            detail::FieldTraits<M>::set(static_cast<D&>(c).*member, v);
        };
        if constexpr (std::is_base_of_v<FieldNamed, M>) {
            f.bindName = [member, name](Component& c) {
                (static_cast<D&>(c).*member).setFieldName(name);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field read and written through accessors, for values that must stay
    // valid (a slider's clamped value). Declared after the fields it depends on.
    template <class T>
    ScriptType& property(const char* name, T (D::*getter)() const, void (D::*setter)(T)) {
        FieldInfo f{name, detail::fieldTypeOf<T>(), {}, {}, {}};
        f.get = [getter](const Component& c) {
            return detail::FieldTraits<T>::get((static_cast<const D&>(c).*getter)());
        };
        f.set = [setter](Component& c, const FieldValue& v) {
            T value{};
            detail::FieldTraits<T>::set(value, v);
            (static_cast<D&>(c).*setter)(value);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A read-only view of private state, through a const getter.
    template <class T>
    ScriptType& state(const char* name, T (D::*getter)() const) {
        FieldInfo f{name, detail::fieldTypeOf<T>(), {}, {}, {}};
        f.get = [getter](const Component& c) {
            return detail::FieldTraits<T>::get((static_cast<const D&>(c).*getter)());
        };
        info_.states.push_back(std::move(f));
        return *this;
    }

    ScriptType& op(const char* name, void (D::*fn)()) {
        info_.operations.push_back(
            {name,
             ArgKind::None,
             [fn](Component& c, const OperationArg&) { (static_cast<D&>(c).*fn)(); },
             {}});
        return *this;
    }
    ScriptType& op(const char* name, void (D::*fn)(int)) {
        info_.operations.push_back({name,
                                    ArgKind::Int,
                                    [fn](Component& c, const OperationArg& a) {
                                        (static_cast<D&>(c).*fn)(int(a.integer));
                                    },
                                    {}});
        return *this;
    }
    // `known`: the arguments the operation acts on (see OperationInfo::knownArgs).
    ScriptType& op(const char* name, void (D::*fn)(const std::string&),
                   std::vector<std::string> known = {}) {
        info_.operations.push_back(
            {name, ArgKind::Text,
             [fn](Component& c, const OperationArg& a) { (static_cast<D&>(c).*fn)(a.text); },
             std::move(known)});
        return *this;
    }
    // A timed sequence reachable by name: calling it starts it on the script.
    ScriptType& sequence(const char* name, TimedSequence (D::*fn)()) {
        info_.operations.push_back({name,
                                    ArgKind::None,
                                    [fn](Component& c, const OperationArg&) {
                                        c.startSequence((static_cast<D&>(c).*fn)());
                                    },
                                    {}});
        return *this;
    }

    // The content contract (see ContentExpectation).
    ScriptType& expectLength(const char* field, long long count) {
        return expect({ExpectationKind::Length, field, {}, count});
    }
    ScriptType& expectSameLength(const char* field, const char* otherField) {
        return expect({ExpectationKind::SameLength, field, otherField, 0});
    }
    ScriptType& expectChild(const char* field, long long position, const char* what) {
        return expect({ExpectationKind::Child, field, what, position});
    }
    ScriptType& expectComponent(const char* field, const char* typeName) {
        return expect({ExpectationKind::Component, field, typeName, 0});
    }
    ScriptType& expectFilled(const char* field) {
        return expect({ExpectationKind::Filled, field, {}, 0});
    }
    ScriptType& expectTags(std::initializer_list<const char*> tags) {
        info_.tags.insert(info_.tags.end(), tags.begin(), tags.end());
        return *this;
    }

  private:
    ScriptType& expect(ContentExpectation e) {
        info_.expectations.push_back(std::move(e));
        return *this;
    }
    ScriptInfo& info_;
};

class ScriptRegistry {
  public:
    template <class D>
    ScriptRegistry& add(std::string name) {
        auto info = std::make_unique<ScriptInfo>();
        info->name = std::move(name);
        info->type = typeid(D);
        info->create = [] { return std::make_shared<D>(); };
        ScriptType<D> builder(*info);
        D::describe(builder);
        insert(std::move(info));
        return *this;
    }

    const ScriptInfo* find(std::string_view name) const;
    const ScriptInfo* find(std::type_index type) const;
    std::vector<const ScriptInfo*> all() const;

    // Makes a component of a registered class, with its field names bound.
    std::shared_ptr<Component> create(std::string_view name) const;
    // Gives a component made in code its registry entry and field names.
    void bind(Component& c) const;

  private:
    void insert(std::unique_ptr<ScriptInfo> info);
    std::map<std::string, std::unique_ptr<ScriptInfo>, std::less<>> byName_;
    std::map<std::type_index, const ScriptInfo*> byType_;
};

}  // namespace busline
