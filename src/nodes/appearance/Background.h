#pragma once

#include "core/fields/MFURL.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/BackgroundNode.h"
#include "render/caches/BackgroundRenderFlags.h"

#include <array>
#include <cstddef>

namespace core {

class NodeField;
class RootContext;

// The bindable background whose six sides come from image urls, drawn behind the sky and
// ground gradients.
class Background : public BackgroundNode<Background, BackgroundRenderFlags> {
public:
    enum Side { Back = 0, Bottom, Front, Left, Right, Top };
    static constexpr size_t kSideCount = 6;

    explicit Background(RootContext* rootContext);
    ~Background() override;

    static void BuildFieldTable(FieldTable<Background>& table);

    // The mean of the six sides' progress.
    float GetLoadProgress() const override;
    // 1 for an empty list; else the first entry with a request decides: 1 when its file is
    // there, the loaded fraction while it runs; failed entries are passed over.
    virtual float GetUrlLoadProgress(const MFURL& urls) const;

    void SetSideUrl(Side side, NodeField* value);

    MFURL& GetSideUrl(Side side) { return m_sideUrls[side]; }

private:
    std::array<MFURL, kSideCount> m_sideUrls;
};

} // namespace core
