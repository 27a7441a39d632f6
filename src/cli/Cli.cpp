#include "Cli.h"
#include "core/Errors.h"
#include "schema/AllTables.h"
#include "services/Users.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace personel::cli {

namespace {

const char* const Usage =
    "usage: personel-cli [--db URL] [--data-dir DIR] [--user CODE] [--company ID] [--period YYYY-MM]\n"
    "                    [--today YYYY-MM-DD] [--yes|--no] [--json] COMMAND ...";

void writeErr(const QString& text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fputc('\n', stderr);
}

void writeOut(const QString& text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fputc('\n', stdout);
}

QString helpText(const CommandTable& table)
{
    QString s = QString::fromLatin1(Usage);
    s += QStringLiteral("\n\nTarvona İnsan Kaynakları Yönetimi, without a window.\n\nGlobal options:\n");
    s += QStringLiteral(
        "  --db URL            database: sqlite:PATH or postgresql://user@host:port/db\n"
        "                      (default: the connection settings of the data folder)\n"
        "  --data-dir DIR      data folder (default: $PERSONEL_HOME, else $XDG_DATA_HOME/personel)\n"
        "  --user CODE         user to log in as; the password comes from $PERSONEL_PASSWORD\n"
        "  --company ID        active company\n"
        "  --period YYYY-MM    active pay period\n"
        "  --today YYYY-MM-DD  the program date\n"
        "  --yes, --no         the answer to every question the command asks\n"
        "  --json              machine-readable output\n"
        "  --help              this text\n\nCommands:\n");
    for (const Command& c : table.commands()) {
        QString head = QStringLiteral("  ") + c.name;
        if (!c.synopsis.isEmpty())
            head += u' ' + c.synopsis;
        s += head + u'\n' + QStringLiteral("      ") + c.help + u'\n';
    }
    return s;
}

QString optionValue(QStringList& args, int& i, const QString& name)
{
    const QString a = args[i];
    if (a.startsWith(name + u'='))
        return a.mid(name.size() + 1);
    if (i + 1 >= args.size())
        throw UsageError(QStringLiteral("option %1 needs a value").arg(name));
    return args[++i];
}

} // namespace

Context::Context(const GlobalOptions& o) : options(o)
{
    io.setPolicy(o.answers);
}

Context::~Context() = default;

Environment& Context::rawEnv()
{
    if (!m_env) {
        StartOptions start;
        start.dataDir = options.dataDir;
        start.dbUrl = options.db;
        // A password on the command line is readable by every user of the machine (process list).
        if (options.db.startsWith(QStringLiteral("postgres"))) {
            QString error;
            const auto p = ConnectionParams::parse(options.db, &error);
            if (p && !p->password.isEmpty())
                throw AppError(
                    QString::fromUtf8("--db adresinde şifre verilemez (süreç listesinde herkes görür): "
                                      "%1\nŞifreyi PGPASSWORD ortam değişkeniyle ya da ~/.pgpass "
                                      "dosyasıyla veriniz.")
                        .arg(p->displayUrl()));
        }
        start.today = options.today;
        auto env = std::make_unique<Environment>(start, io);
        if (env->choice.needsDialog)
            throw AppError(
                QStringLiteral("No database is configured: give --db sqlite:PATH or --db postgresql://..., "
                               "or set the connection up in the program."));
        if (!env->choice.message.isEmpty())
            io.warning(env->choice.message);
        m_env = std::move(env);
    }
    return *m_env;
}

void Context::login(Environment& e)
{
    // As in the program: nothing is done on a company database without a login.
    const QString user = options.user.isEmpty() ? qEnvironmentVariable("PERSONEL_USER") : options.user;
    if (user.trimmed().isEmpty())
        throw AppError(e.services->Translate(QString::fromUtf8("Kullanıcı Kodunu Giriniz")) +
                       QString::fromUtf8("\n(--user KOD ya da PERSONEL_USER; şifre PERSONEL_PASSWORD ile)"));
    Users(*e.services).Login(user, qEnvironmentVariable("PERSONEL_PASSWORD"));
}

Environment& Context::env()
{
    Environment& e = rawEnv();
    if (!m_started) {
        // Only init creates a database.
        e.start(false);
        m_started = true;
        login(e);
    }
    return e;
}

void Context::print(const QString& text)
{
    writeOut(text);
}

void Context::printJson(const QJsonValue& value)
{
    QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    if (!value.isArray() && !value.isObject()) {
        QJsonObject o;
        o.insert(QStringLiteral("value"), value);
        doc = QJsonDocument(o);
    }
    writeOut(QString::fromUtf8(doc.toJson(QJsonDocument::Indented)).trimmed());
}

const Command* CommandTable::find(QStringList& args) const
{
    const Command* best = nullptr;
    int bestWords = 0;
    for (const Command& c : m_commands) {
        const QStringList words = c.name.split(u' ');
        if (words.size() > args.size() || words.size() <= bestWords)
            continue;
        bool match = true;
        for (int i = 0; i < words.size() && match; ++i)
            match = words[i] == args[i];
        if (match) {
            best = &c;
            bestWords = int(words.size());
        }
    }
    if (best)
        args.erase(args.begin(), args.begin() + bestWords);
    return best;
}

QString takeOption(QStringList& args, const QString& name)
{
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            if (i + 1 >= args.size())
                throw UsageError(QStringLiteral("option %1 needs a value").arg(name));
            const QString v = args[i + 1];
            args.remove(i, 2);
            return v;
        }
        if (args[i].startsWith(name + u'=')) {
            const QString v = args[i].mid(name.size() + 1);
            args.removeAt(i);
            return v;
        }
    }
    return QString();
}

bool takeFlag(QStringList& args, const QString& name)
{
    return args.removeAll(name) > 0;
}

void expectArgs(const QStringList& args, int min, int max, const QString& synopsis)
{
    for (const QString& a : args)
        if (a.startsWith(QStringLiteral("--")))
            throw UsageError(QStringLiteral("unknown option %1; expected: %2").arg(a, synopsis));
    if (args.size() < min || (max >= 0 && args.size() > max))
        throw UsageError(QStringLiteral("expected: ") + synopsis);
}

int runCli(const QStringList& arguments)
{
    CommandTable table;
    registerBasicCommands(table);
    registerDatabaseCommands(table);
    registerSchemaCommands(table);
    registerUserCommands(table);
    registerRecordCommands(table);
    registerPayrollCommands(table);
    registerLeaveCommands(table);
    registerAllTables();

    GlobalOptions o;
    QStringList args = arguments.mid(1);
    int i = 0;
    try {
        bool help = false;
        for (; i < args.size(); ++i) {
            const QString a = args[i];
            if (!a.startsWith(QStringLiteral("--")))
                break;
            if (a == QStringLiteral("--help")) {
                help = true;
            } else if (a == QStringLiteral("--yes")) {
                o.answers = CliUserIo::Policy::Yes;
            } else if (a == QStringLiteral("--no")) {
                o.answers = CliUserIo::Policy::No;
            } else if (a == QStringLiteral("--json")) {
                o.json = true;
            } else if (a == QStringLiteral("--db") || a.startsWith(QStringLiteral("--db="))) {
                o.db = optionValue(args, i, QStringLiteral("--db"));
            } else if (a == QStringLiteral("--data-dir") || a.startsWith(QStringLiteral("--data-dir="))) {
                o.dataDir = optionValue(args, i, QStringLiteral("--data-dir"));
            } else if (a == QStringLiteral("--user") || a.startsWith(QStringLiteral("--user="))) {
                o.user = optionValue(args, i, QStringLiteral("--user"));
            } else if (a == QStringLiteral("--company") || a.startsWith(QStringLiteral("--company="))) {
                bool ok = false;
                o.company = optionValue(args, i, QStringLiteral("--company")).toInt(&ok);
                if (!ok)
                    throw UsageError(QStringLiteral("--company needs a number"));
            } else if (a == QStringLiteral("--period") || a.startsWith(QStringLiteral("--period="))) {
                o.period = Period::parse(optionValue(args, i, QStringLiteral("--period")));
                if (!o.period)
                    throw UsageError(QStringLiteral("--period needs YYYY-MM"));
            } else if (a == QStringLiteral("--today") || a.startsWith(QStringLiteral("--today="))) {
                const QDate d =
                    QDate::fromString(optionValue(args, i, QStringLiteral("--today")), Qt::ISODate);
                if (!d.isValid())
                    throw UsageError(QStringLiteral("--today needs YYYY-MM-DD"));
                o.today = d;
            } else {
                throw UsageError(QStringLiteral("unknown option ") + a);
            }
        }
        if (o.answers != CliUserIo::Policy::Ask && args.mid(0, i).contains(QStringLiteral("--yes")) &&
            args.mid(0, i).contains(QStringLiteral("--no")))
            throw UsageError(QStringLiteral("--yes and --no exclude each other"));
        args = args.mid(i);
        if (help || args.isEmpty() || args.first() == QStringLiteral("help")) {
            if (!help && args.isEmpty()) {
                writeErr(QString::fromLatin1(Usage));
                writeErr(QStringLiteral("(personel-cli --help lists the commands)"));
                return 2;
            }
            writeOut(helpText(table));
            return 0;
        }
        const Command* cmd = table.find(args);
        if (!cmd)
            throw UsageError(QStringLiteral("unknown command: ") + args.join(u' '));
        Context ctx(o);
        return cmd->run(ctx, args);
    } catch (const UsageError& e) {
        writeErr(QString::fromLatin1(Usage));
        writeErr(e.message());
        return 2;
    } catch (const AppError& e) {
        writeErr(e.message());
        return 1;
    } catch (const std::exception& e) {
        writeErr(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}

} // namespace personel::cli
