/*
 * Keeps each screen's caption and factory under its class name and builds screens on demand. Each
 * built widget is named from its class name and gets the caption as its title when it has none of
 * its own.
 */
#include "stdforms/ScreenRegistry.h"

namespace personel {

void ScreenRegistry::add(const QString& className, const QString& caption, Factory factory)
{
    // A plain factory is wrapped to ignore the request. Adding a class name again replaces its
    // entry.
    m_screens.insert(className, {caption, [factory = std::move(factory)](
                                              AppContext& app, const ScreenRequest&, QWidget* parent) {
                                     return factory(app, parent);
                                 }});
}

void ScreenRegistry::add(const QString& className, const QString& caption, RequestFactory factory)
{
    m_screens.insert(className, {caption, std::move(factory)});
}

QWidget* ScreenRegistry::create(const QString& className, AppContext& app, QWidget* parent,
                                const ScreenRequest& request) const
{
    const auto it = m_screens.constFind(className);
    if (it == m_screens.constEnd())
        return nullptr;
    QWidget* w = it->factory(app, request, parent);
    if (w) {
        // The form's name is its class name without the leading "T".
        w->setObjectName(className.startsWith(u'T') ? className.mid(1) : className);
        if (w->windowTitle().isEmpty())
            w->setWindowTitle(it->caption);
    }
    return w;
}

} // namespace personel
