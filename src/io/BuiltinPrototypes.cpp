/*
 * Turns a static table of declarations into VRML PROTO text and has SceneLoader read it into a
 * library root, where the prototypes are then looked up by name. Find drives this: it checks the
 * name against the table, looks in the library, and on a miss loads the whole text and looks once
 * more. The same table feeds the name check and the text, so the two cannot disagree. Nothing here
 * records that a load took place; the library's contents alone show it.
 */
#include "io/BuiltinPrototypes.h"

#include "core/module/BrowserContext.h"
#include "core/names/Namespace.h"
#include "core/names/ProtoList.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "io/SceneLoader.h"

#include <array>
#include <string_view>

namespace core {

namespace {

struct Member {
    const char* access;
    const char* type;
    const char* name;
    // Printed as it stands, so a string default has to carry its own quotes, as the version of
    // HAnimHumanoid does.
    const char* value;
};

struct Declaration {
    const char* name;
    // An initializer_list only points at its elements. Inside the static table their lifetime is
    // extended to that of the table; a Declaration returned by value from a function would be left
    // with dangling members.
    std::initializer_list<Member> members;
    const char* body;
};

// Shared by HAnimJoint and HAnimSite, so each name after IS has to be declared in both member
// lists. Fields without an IS line, such as a joint's llimit or stiffness, are declared but do not
// reach the Transform.
constexpr const char* kTransformBody = "  Transform {\n"
                                       "    addChildren IS addChildren\n"
                                       "    removeChildren IS removeChildren\n"
                                       "    center IS center\n"
                                       "    children IS children\n"
                                       "    rotation IS rotation\n"
                                       "    scale IS scale\n"
                                       "    scaleOrientation IS scaleOrientation\n"
                                       "    translation IS translation\n"
                                       "    bboxCenter IS bboxCenter\n"
                                       "    bboxSize IS bboxSize\n"
                                       "  }\n";

// Three separate lists have to end up under one Transform, so each is joined to the children of
// its own Group. The joints, segments and sites lists are declared but joined to nothing here, so
// a node listed only there is not placed under this Transform.
constexpr const char* kHumanoidBody = "  Transform {\n"
                                      "    bboxCenter IS bboxCenter\n"
                                      "    bboxSize IS bboxSize\n"
                                      "    center IS center\n"
                                      "    rotation IS rotation\n"
                                      "    scale IS scale\n"
                                      "    scaleOrientation IS scaleOrientation\n"
                                      "    translation IS translation\n"
                                      "    children [\n"
                                      "      Group { children IS viewpoints }\n"
                                      "      Group { children IS skeleton }\n"
                                      "      Group { children IS skin }\n"
                                      "    ]\n"
                                      "  }\n";

// The segment declares no translation, rotation or scale, so a Group is enough to hold its
// children.
constexpr const char* kSegmentBody = "  Group {\n"
                                     "    addChildren IS addChildren\n"
                                     "    removeChildren IS removeChildren\n"
                                     "    children IS children\n"
                                     "    bboxCenter IS bboxCenter\n"
                                     "    bboxSize IS bboxSize\n"
                                     "  }\n";

// The size in the array type has to match the number of entries. An entry too many does not
// compile, but a size set too large leaves a Declaration whose name is null, and IsBuiltinName
// would then compare a string with a null pointer.
const std::array<Declaration, 5>& HAnimDeclarations() {
    static const std::array<Declaration, 5> declarations = {{
        {"HAnimDisplacer",
         {{"exposedField", "MFInt32", "coordIndex", "[]"},
          {"exposedField", "MFVec3f", "displacements", "[]"},
          {"exposedField", "SFNode", "metadata", "NULL"},
          {"exposedField", "SFString", "name", "\"\""},
          {"exposedField", "SFFloat", "weight", "0.0"}},
         ""},
        {"HAnimHumanoid",
         {{"exposedField", "SFVec3f", "center", "0 0 0"},
          {"exposedField", "MFString", "info", "[ ]"},
          {"exposedField", "MFNode", "joints", "[ ]"},
          {"exposedField", "SFNode", "metadata", "NULL"},
          {"exposedField", "SFString", "name", "\"\""},
          {"exposedField", "SFRotation", "rotation", "0 0 1 0"},
          {"exposedField", "SFVec3f", "scale", "1 1 1"},
          {"exposedField", "SFRotation", "scaleOrientation", "0 0 1 0"},
          {"exposedField", "MFNode", "segments", "[ ]"},
          {"exposedField", "MFNode", "sites", "[ ]"},
          {"exposedField", "MFNode", "skeleton", "[ ]"},
          {"exposedField", "MFNode", "skin", "[ ]"},
          {"exposedField", "SFNode", "skinCoord", "NULL"},
          {"exposedField", "SFNode", "skinNormal", "NULL"},
          {"exposedField", "SFVec3f", "translation", "0 0 0"},
          {"exposedField", "SFString", "version", "\"1.1\""},
          {"exposedField", "MFNode", "viewpoints", "[ ]"},
          {"field", "SFVec3f", "bboxCenter", "0 0 0"},
          {"field", "SFVec3f", "bboxSize", "-1 -1 -1"}},
         kHumanoidBody},
        {"HAnimJoint",
         {{"eventIn", "MFNode", "addChildren", ""},
          {"eventIn", "MFNode", "removeChildren", ""},
          {"exposedField", "SFVec3f", "center", "0 0 0"},
          {"exposedField", "MFNode", "children", "[]"},
          {"exposedField", "MFNode", "displacers", "[]"},
          {"exposedField", "SFRotation", "limitOrientation", "0 0 1 0"},
          {"exposedField", "MFFloat", "llimit", "[]"},
          {"exposedField", "SFNode", "metadata", "NULL"},
          {"exposedField", "SFString", "name", "\"\""},
          {"exposedField", "SFRotation", "rotation", "0 0 1 0"},
          {"exposedField", "SFVec3f", "scale", "1 1 1"},
          {"exposedField", "SFRotation", "scaleOrientation", "0 0 1 0"},
          {"exposedField", "MFInt32", "skinCoordIndex", "[]"},
          {"exposedField", "MFFloat", "skinCoordWeight", "[]"},
          {"exposedField", "MFFloat", "stiffness", "[0 0 0]"},
          {"exposedField", "SFVec3f", "translation", "0 0 0"},
          {"exposedField", "MFFloat", "ulimit", "[]"},
          {"field", "SFVec3f", "bboxCenter", "0 0 0"},
          {"field", "SFVec3f", "bboxSize", "-1 -1 -1"}},
         kTransformBody},
        {"HAnimSegment",
         {{"eventIn", "MFNode", "addChildren", ""},
          {"eventIn", "MFNode", "removeChildren", ""},
          {"exposedField", "SFVec3f", "centerOfMass", "0 0 0"},
          {"exposedField", "MFNode", "children", "[]"},
          {"exposedField", "SFNode", "coord", "NULL"},
          {"exposedField", "MFNode", "displacers", "[]"},
          {"exposedField", "SFFloat", "mass", "0"},
          {"exposedField", "SFNode", "metadata", "NULL"},
          {"exposedField", "MFFloat", "momentsOfInertia", "[0 0 0 0 0 0 0 0 0]"},
          {"exposedField", "SFString", "name", "\"\""},
          {"field", "SFVec3f", "bboxCenter", "0 0 0"},
          {"field", "SFVec3f", "bboxSize", "-1 -1 -1"}},
         kSegmentBody},
        {"HAnimSite",
         {{"eventIn", "MFNode", "addChildren", ""},
          {"eventIn", "MFNode", "removeChildren", ""},
          {"exposedField", "SFVec3f", "center", "0 0 0"},
          {"exposedField", "MFNode", "children", "[]"},
          {"exposedField", "SFNode", "metadata", "NULL"},
          {"exposedField", "SFString", "name", "\"\""},
          {"exposedField", "SFRotation", "rotation", "0 0 1 0"},
          {"exposedField", "SFVec3f", "scale", "1 1 1"},
          {"exposedField", "SFRotation", "scaleOrientation", "0 0 1 0"},
          {"exposedField", "SFVec3f", "translation", "0 0 0"},
          {"field", "SFVec3f", "bboxCenter", "0 0 0"},
          {"field", "SFVec3f", "bboxSize", "-1 -1 -1"}},
         kTransformBody},
    }};
    return declarations;
}

// Compares whole names with case, so HAnimJoint matches and hanimjoint does not.
bool IsBuiltinName(const std::string& name) {
    for (const Declaration& declaration : HAnimDeclarations())
        if (name == declaration.name)
            return true;
    return false;
}

// A library without a namespace counts as one without the prototype, which sends Find on to load
// the text.
ProtoDefinition* FindOwn(RootNode* library, const std::string& name) {
    Namespace* space = library->GetNamespace(false);
    return space ? space->GetProtoList().FindLocalProtoDefinition(name) : nullptr;
}

} // namespace

// Each declaration becomes one PROTO, its interface in brackets and its body in braces. The text
// begins with PROTO HAnimDisplacer [ and then, indented by two blanks, exposedField MFInt32
// coordIndex [].
std::string BuiltinPrototypes::HAnimPrototypeText() {
    std::string text;
    for (const Declaration& declaration : HAnimDeclarations()) {
        text += "PROTO ";
        text += declaration.name;
        text += " [\n";
        for (const Member& member : declaration.members) {
            text += std::string("  ") + member.access + ' ' + member.type + ' ' + member.name;
            // An entry without value text ends after its name, since VRML gives an eventIn no
            // default.
            if (*member.value)
                text += std::string(" ") + member.value;
            text += '\n';
        }
        text += "] {\n";
        text += declaration.body;
        text += "}\n";
    }
    return text;
}

bool BuiltinPrototypes::LoadHAnimPrototypes(RootNode* library) {
    BrowserContext* browser = library ? library->GetBrowserContext() : nullptr;
    if (!browser)
        return false;
    // The result is SceneLoader's own. Calling this again reads the text again; the check for a
    // prototype already present is made in Find.
    return SceneLoader::CreateSceneFromString(browser, HAnimPrototypeText(), &library->GetChildren(), "",
                                              "vrml", true);
}

ProtoDefinition* BuiltinPrototypes::Find(const std::string& name, SceneManagerBase* sceneManager) {
    if (!sceneManager || !IsBuiltinName(name))
        return nullptr;
    RootNode* library = sceneManager->GetPrototypesRoot();
    if (!library)
        return nullptr;
    if (ProtoDefinition* found = FindOwn(library, name))
        return found;
    // The result is ignored because the lookup below decides. All five types load together, so
    // after a request for HAnimSite a later one for HAnimJoint is answered by the lookup above. If
    // loading leaves the name undeclared, null is returned and the next call tries again.
    LoadHAnimPrototypes(library);
    return FindOwn(library, name);
}

} // namespace core
