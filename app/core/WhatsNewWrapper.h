#pragma once

#include <QList>

namespace KivWhatsNew {
class WhatsNewController;
struct Release;
}

// The program's own release notes and the one controller that shows them, for the whole run.
namespace WhatsNewWrapper {

// Newest last after sorting; each change identifier once.
QList<KivWhatsNew::Release> releases();
// Made on first use, over the shared update detector and the settings.
KivWhatsNew::WhatsNewController &controller();

} // namespace WhatsNewWrapper
