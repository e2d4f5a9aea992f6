/*
 * Provides the world, clock and event log that the interaction tests share. A test makes nodes
 * through InteractionTestEnv, attaches a ValueLog to the fields of interest, changes inputs with
 * the Put helpers or steps time with Frame, and compares Take with the expected lines. ValueLog
 * hangs a route on the watched field and writes a line as soon as that route is queued, so field
 * changes and direct sensor calls can be checked without delivering the cascade.
 */
#pragma once

#include "core/abstract/FrameWalks.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/Route.h"
#include "nodes/interaction/InteractionNodeClasses.h"
#include "nodes/structure/StructureNodeClasses.h"
#include "support/NodeTestEnv.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core::interaction_test {

// Records, in order, "<name> <value>" for every event of the watched fields; values are printed with
// four decimals so that expectations read like the numbers they check.
class ValueLog {
public:
    // An unknown field name is skipped without a failure, so a misspelt name shows up only as
    // events that are absent from Take. The optional name replaces the field name in the log,
    // which tells apart two nodes with the same output.
    void Watch(NodeBase& node, std::string_view field, std::string name = {}) {
        NodeField* watched = node.GetField(node.GetFieldIndex(field));
        if (!watched)
            return;
        // The constructor hangs the probe on the field and the log keeps no pointer to it. The
        // probe refers to m_events, so the log must neither move nor be destroyed while the field
        // can still send.
        new Probe(*watched, name.empty() ? std::string(field) : std::move(name), m_events);
    }
    void Watch(NodeField& field, std::string name) { new Probe(field, std::move(name), m_events); }
    // Leaves the same vector object in place but empty, so the probes' references stay valid and
    // the next Take holds only later events.
    std::vector<std::string> Take() { return std::exchange(m_events, {}); }

    // Lists are flattened into one line, so two MFVec3f values print as six numbers. An empty
    // string or list gives an empty text, and a type without a case, such as SFNode, gives a
    // question mark.
    static std::string Text(const NodeField& field) {
        std::string out;
        auto number = [&out](double v) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.4f", v);
            std::string text = buffer;
            // The four decimals guarantee a point, so the stripping of zeros stops there: 300.0000
            // becomes 300 rather than 3, and 0.5000 becomes 0.5.
            while (text.back() == '0')
                text.pop_back();
            if (text.back() == '.')
                text.pop_back();
            // A small negative such as -0.00001 prints as -0.0000 and is stripped to -0; dropping
            // the sign lets it compare equal to zero.
            if (text == "-0")
                text = "0";
            out += out.empty() ? "" : " ";
            out += text;
        };
        switch (field.GetType()) {
        case FieldCode::SFBool:
            return static_cast<const SF<bool>&>(field).GetValue() ? "TRUE" : "FALSE";
        case FieldCode::SFFloat:
            number(static_cast<const SF<float>&>(field).GetValue());
            break;
        case FieldCode::SFTime:
            number(static_cast<const SF<double>&>(field).GetValue());
            break;
        case FieldCode::SFInt32:
            number(static_cast<const SF<int>&>(field).GetValue());
            break;
        case FieldCode::SFString:
            return static_cast<const SF<std::string>&>(field).GetValue();
        case FieldCode::SFVec2f:
            for (float v : {static_cast<const SF<Vec2<float>>&>(field).GetValue().x,
                            static_cast<const SF<Vec2<float>>&>(field).GetValue().y})
                number(v);
            break;
        case FieldCode::SFVec3f: {
            const auto& v = static_cast<const SF<Vec3<float>>&>(field).GetValue();
            for (float c : {v.x, v.y, v.z})
                number(c);
            break;
        }
        case FieldCode::SFVec3d: {
            const auto& v = static_cast<const SF<Vec3<double>>&>(field).GetValue();
            for (double c : {v.x, v.y, v.z})
                number(c);
            break;
        }
        case FieldCode::SFColor: {
            const auto& v = static_cast<const SF<Color3<float>>&>(field).GetValue();
            for (float c : {v.r, v.g, v.b})
                number(c);
            break;
        }
        case FieldCode::SFRotation: {
            const auto& v = static_cast<const SF<Rotation4<float>>&>(field).GetValue();
            for (float c : {v.x, v.y, v.z, v.angle})
                number(c);
            break;
        }
        case FieldCode::MFVec3f:
            for (const auto& v : static_cast<const MF<Vec3<float>>&>(field).GetValue())
                for (float c : {v.x, v.y, v.z})
                    number(c);
            break;
        case FieldCode::MFVec2f:
            for (const auto& v : static_cast<const MF<Vec2<float>>&>(field).GetValue())
                for (float c : {v.x, v.y})
                    number(c);
            break;
        case FieldCode::MFBool: {
            const auto& values = static_cast<const MF<bool>&>(field);
            for (uint64_t i = 0; i < values.GetCount(); ++i)
                out += std::string(out.empty() ? "" : " ") + (values.Get(i) ? "TRUE" : "FALSE");
            break;
        }
        case FieldCode::MFFloat:
            for (float v : static_cast<const MF<float>&>(field).GetValue())
                number(v);
            break;
        default:
            return "?";
        }
        return out;
    }

private:
    class Probe : public Route {
    public:
        Probe(NodeField& field, std::string name, std::vector<std::string>& events)
            : m_name(std::move(name)), m_events(events) {
            // Queue reads the source field, so it is set before the route becomes reachable
            // through that field.
            m_sourceField = &field;
            field.AddRoute(this);
        }
        void Queue() override {
            // The value is read at the moment of the event, so a later change of the field does
            // not alter the line. An empty text leaves the bare name without a trailing blank.
            const std::string text = Text(*m_sourceField);
            m_events.push_back(text.empty() ? m_name : m_name + " " + text);
        }

    private:
        std::string m_name;
        std::vector<std::string>& m_events;
    };

    std::vector<std::string> m_events;
};

// The interaction and animation node classes, with the grouping nodes that hold the sensors.
inline NodeFactoryList InteractionTestClasses() {
    NodeFactoryList list;
    AddInteractionNodeClasses(list);
    AddStructureNodeClasses(list);
    return list;
}

// A running world holding the interaction, animation and structure node classes: nodes made here and put into
// the world's children are driven by Frame, which steps the clock, runs the per-frame lists and delivers the
// routes as the frame loop does.
struct InteractionTestEnv : testsupport::NodeTestEnv {
    InteractionTestEnv() : NodeTestEnv(InteractionTestClasses()) {}

    // A node made by name and placed in the world.
    template <class T = NodeBase> SPtr<T> Add(std::string_view name) {
        SPtr<T> node = Make<T>(name);
        // A null result is handed back without touching the world. The children list keeps an
        // added node alive, so a caller may drop the returned pointer.
        if (node)
            world->GetChildren().AddNode(node.Get());
        return node;
    }

    void Route(NodeBase& from, std::string_view out, NodeBase& to, std::string_view in) {
        CreateRoute(from.GetFieldIndex(out), &from, to.GetFieldIndex(in), &to);
    }

    // One frame at the given time: time-dependent nodes, followers, then the cascade.
    void Frame(double now) {
        // The step is measured from the last Frame or At: after At(3), Frame(3.5) gives 0.5, and a
        // first Frame(1) gives 1. Both times are set before the walks so that these run at the new
        // time.
        registry.SetFrameTime(static_cast<float>(now - m_last));
        registry.SetEventTime(now);
        m_last = now;
        FrameWalks::UpdateTimeDependents(*world);
        FrameWalks::UpdateFollowers(*world);
        Deliver();
    }
    void Deliver() {
        world->DeliverRoutes();
        world->EndCascade();
    }
    // Moves the event time without running a frame, for sensors that are called directly and stamp
    // an output such as touchTime. m_last follows, so the next Frame counts from here.
    void At(double now) {
        registry.SetEventTime(now);
        m_last = now;
    }

    // The type of the argument selects the field type: 0.5f makes an SF of float, 1 an SF of int.
    // Text has to be passed as std::string, not as a literal.
    template <class V> static void Put(NodeBase& node, std::string_view field, const V& value) {
        SF<V> incoming(value);
        Set(node, field, incoming);
    }
    template <class V>
    static void PutList(NodeBase& node, std::string_view field, const std::vector<V>& values) {
        MF<V> incoming(values);
        Set(node, field, incoming);
    }
    // Fixes the type to double, so a time written as an integer or float literal still matches an
    // SFTime field.
    static void PutTime(NodeBase& node, std::string_view field, double value) {
        Put<double>(node, field, value);
    }
    static std::string Read(NodeBase& node, std::string_view field) {
        NodeField* f = Get(node, field);
        return f ? ValueLog::Text(*f) : "<none>";
    }

private:
    double m_last = 0;
};

} // namespace core::interaction_test
