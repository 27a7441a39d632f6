#include "ConnectionParams.h"

#include <QUrl>
#include <QUrlQuery>

namespace personel {

std::optional<ConnectionParams> ConnectionParams::parse(const QString& url, QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<ConnectionParams> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    ConnectionParams p;
    if (url.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive)) {
        p.kind = DbKind::Sqlite;
        p.path = url.mid(7);
        if (p.path.startsWith(QStringLiteral("//")))
            p.path = p.path.mid(2);
        if (p.path.isEmpty())
            return fail(QStringLiteral("sqlite: needs a file path, e.g. sqlite:/path/to/personel.db"));
        return p;
    }
    if (url.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
        url.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive)) {
        const QUrl u(url, QUrl::StrictMode);
        if (!u.isValid())
            return fail(QStringLiteral("invalid database URL: ") + u.errorString());
        p.kind = DbKind::Postgres;
        p.host = u.host().isEmpty() ? QStringLiteral("localhost") : u.host();
        p.port = u.port(5432);
        p.user = u.userName(QUrl::FullyDecoded);
        p.password = u.password(QUrl::FullyDecoded);
        p.database = u.path(QUrl::FullyDecoded).mid(1);
        if (p.database.isEmpty())
            return fail(
                QStringLiteral("the database URL names no database: postgresql://user@host:port/DATABASE"));
        QStringList opts;
        const auto items = QUrlQuery(u).queryItems(QUrl::FullyDecoded);
        for (const auto& [k, v] : items)
            opts << k + u'=' + v;
        p.options = opts.join(u';');
        return p;
    }
    return fail(
        QStringLiteral("unknown database URL \"%1\": use sqlite:PATH or postgresql://user@host:port/db")
            .arg(url));
}

QString ConnectionParams::displayUrl() const
{
    if (kind == DbKind::Sqlite)
        return QStringLiteral("sqlite:") + path;
    QString s = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        s += user + u'@';
    return s + host + u':' + QString::number(port) + u'/' + database;
}

} // namespace personel
