#include "nodes/appearance/AppearanceNodeClasses.h"

#include "nodes/appearance/Appearance.h"
#include "nodes/appearance/Material.h"
#include "nodes/appearance/Shape.h"
#include "nodes/appearance/TwoSidedMaterial.h"
#include "nodes/registry/NodeFactoryList.h"
#include "nodes/registry/NodeTypeNumbers.h"

namespace core {

void AddAppearanceNodeClasses(NodeFactoryList& list) {
    list.Add<Appearance>(NodeTypeAppearance);
    list.Add<Material>(NodeTypeMaterial);
    list.Add<Shape>(NodeTypeShape);
    list.Add<TwoSidedMaterial>(NodeTypeTwoSidedMaterial);
}

} // namespace core
