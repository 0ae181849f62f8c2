/*
 * Keeps a skin's tab controls and links their toolbars through one callback. Load must run for all
 * of them before Initialize, which opens sticky toolbars and so already raises that callback. The
 * callback then closes or reopens the others of the same group.
 */
#include "gui/skintabs/skintabcontrols.h"

#include "gui/skintabs/skintabcontrol.h"

namespace kvr {

TSkinTabControls::TSkinTabControls() = default;

TSkinTabControls::~TSkinTabControls()
{
    Clear();
}

TSkinTabControl& TSkinTabControls::Load(const QDomElement& node, QWidget* host, TSkinGuiPaintbox* paintBox,
                                        const TScreenResolution& screen)
{
    auto tabControl = std::make_unique<TSkinTabControl>(host, paintBox);
    tabControl->Load(node, screen);
    tabControl->OnToolbarActive = [this](TSkinTabControl& sender, bool active) {
        ToolbarActiveChanged(sender, active);
    };
    // Held by unique_ptr, so the returned reference stays valid as the vector grows, until Clear.
    m_items.push_back(std::move(tabControl));
    return *m_items.back();
}

void TSkinTabControls::Initialize()
{
    for (const auto& tabControl : m_items) {
        tabControl->ConnectControls();
        tabControl->InitializeState();
        if (tabControl->InitialToolbarMode() == TSkinToolbarMode::Sticky)
            tabControl->Open();
        else
            tabControl->Close();
    }
}

TSkinTabControl* TSkinTabControls::Find(const QString& name) const
{
    // Searched from the back, so a later tab control hides an earlier one of the same name.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if ((*it)->Name().compare(name, Qt::CaseInsensitive) == 0)
            return it->get();
    }
    return nullptr;
}

void TSkinTabControls::CloseToolbars()
{
    for (const auto& tabControl : m_items) {
        if (!tabControl->IsSticky())
            tabControl->Close();
    }
}

void TSkinTabControls::SwapOutClosedToolbars()
{
    for (const auto& tabControl : m_items)
        tabControl->SwapOutClosedToolbar();
}

void TSkinTabControls::Clear()
{
    // Last wired first, so that a button shared by several of them gets its own handlers back.
    while (!m_items.empty())
        m_items.pop_back();
}

void TSkinTabControls::ToolbarActiveChanged(TSkinTabControl& sender, bool active)
{
    for (const auto& other : m_items) {
        if (other.get() == &sender ||
            other->ToolbarGroup().compare(sender.ToolbarGroup(), Qt::CaseInsensitive) != 0)
            continue;
        // With B pinned, opening A closes B; when A closes, B is opened again if it still counts
        // as sticky.
        if (active)
            other->Close();
        else if (other->IsSticky())
            other->Open();
    }
}

} // namespace kvr
