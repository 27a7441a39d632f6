#pragma once

#include "ServicesFixture.h"
#include "services/SchemaCatalogue.h"
#include "services/Users.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace personel::test {

// Types text the way a keyboard does, one character at a time (QTest::keyClicks knows only Latin-1).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Acts on the first visible top-level window with the given object name (or, with an empty
// name, of the given class) as soon as it shows: for modal windows that block the test.
template <class W> void whenShown(const QString& objectName, std::function<void(W*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, objectName, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* found = qobject_cast<W*>(w);
            if (found && found->isVisible() && (objectName.isEmpty() || w->objectName() == objectName)) {
                timer->stop();
                timer->deleteLater();
                act(found);
                return;
            }
        }
    });
    timer->start();
}

// A database with the user table and the program's login helpers.
class UsersDbTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        ensureTables(db(), {QStringLiteral("USER"), QStringLiteral("USERD"), QStringLiteral("ERISIM")});
        users = std::make_unique<Users>(services());
    }
    void TearDown() override
    {
        users.reset();
        ServicesTest::TearDown();
    }
    QString userTable() const { return Dialect::of(m_env->db->kind()).name(QStringLiteral("USER")); }
    void addUser(const QString& code, const QString& password, int level = 3, const QString& language = {})
    {
        services().RunSql2(QStringLiteral("INSERT INTO %1 (KODU, ADI, YETKISI, YGRUBU, SIFRESI, DIL) "
                                          "VALUES (?,?,?,0,?,?)")
                               .arg(userTable()),
                           {code, code, level, Users::hashPassword(password), language});
    }

    std::unique_ptr<Users> users;
};

} // namespace personel::test
