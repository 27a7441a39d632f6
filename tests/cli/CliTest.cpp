#include "cli/Cli.h"
#include "CliRunner.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace personel::test;
using personel::cli::Command;
using personel::cli::commandTable;
using personel::cli::globalOptions;
using personel::cli::OptionHelp;

namespace {
CliResult cli(const QStringList& args)
{
    return runPersonelCli(args);
}

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// "personel-cli payroll show --id N [--json]"
QString commandLine(const Command& c)
{
    return QStringLiteral("personel-cli ") + c.name + (c.synopsis.isEmpty() ? QString() : u' ' + c.synopsis);
}

QString optionHead(const OptionHelp& o)
{
    return o.value.isEmpty() ? o.name : o.name + u' ' + o.value;
}

QJsonObject jsonError(const CliResult& r)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.err.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.err.toStdString();
    EXPECT_TRUE(doc.isObject()) << r.err.toStdString();
    return doc.object();
}
} // namespace

TEST(Cli, HelpListsGlobalOptionsAndCommands)
{
    const auto table = commandTable();
    for (const QStringList& args :
         {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("help")}}) {
        const CliResult r = cli(args);
        EXPECT_EQ(r.exitCode, 0);
        for (const char* option :
             {"--db URL", "--data-dir DIR", "--user CODE", "--company ID", "--period YYYY-MM",
              "--today YYYY-MM-DD", "--yes", "--no", "--json", "version"})
            EXPECT_TRUE(r.out.contains(QString::fromUtf8(option))) << option;
        for (const Command& c : table.commands())
            EXPECT_TRUE(r.out.contains(
                QRegularExpression(QStringLiteral("\n  ") + QRegularExpression::escape(c.name) +
                                   QStringLiteral(" +") + QRegularExpression::escape(c.help))))
                << c.name.toStdString();
    }
}

TEST(Cli, UsageErrorsExitWithTwoAndAUsageLine)
{
    const QStringList cases[] = {
        {QStringLiteral("--db"), QStringLiteral("sqlite:/tmp/x.db"), QStringLiteral("--bogus")},
        {QStringLiteral("frobnicate")},
        {},
        {QStringLiteral("--period"), QStringLiteral("2024-13"), QStringLiteral("version")},
        {QStringLiteral("--today"), QStringLiteral("31.12.2024"), QStringLiteral("version")},
        {QStringLiteral("version"), QStringLiteral("extra")},
        {QStringLiteral("--db")},
        {QStringLiteral("payroll")},
        {QStringLiteral("help"), QStringLiteral("frobnicate")},
    };
    for (const QStringList& args : cases) {
        const CliResult r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(u8("kullanım: personel-cli"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(Cli, VersionPlainAndJson)
{
    CliResult r = cli({QStringLiteral("version")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("3.130118"));
    r = cli({QStringLiteral("--json"), QStringLiteral("version")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"version\": \"3.130118\""))) << r.out.toStdString();
    r = cli({QStringLiteral("version"), QStringLiteral("--json")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\"version\": \"3.130118\""))) << r.out.toStdString();
}

// Every command describes each argument and option of its synopsis, and its example runs that command.
TEST(Cli, EveryCommandDescribesItsOptionsAndGivesAnExample)
{
    QStringList globalsWithValue;
    for (const OptionHelp& g : globalOptions())
        if (!g.value.isEmpty())
            globalsWithValue << g.name;
    const auto table = commandTable();
    ASSERT_GE(table.commands().size(), 33u);
    for (const Command& c : table.commands()) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_FALSE(c.help.isEmpty());
        QStringList described;
        for (const OptionHelp& o : c.options) {
            EXPECT_FALSE(o.meaning.isEmpty()) << o.name.toStdString();
            EXPECT_TRUE(c.synopsis.contains(optionHead(o))) << optionHead(o).toStdString();
            described << o.name;
        }
        static const QRegularExpression optionName(QStringLiteral("--[a-z-]+"));
        for (auto m = optionName.globalMatch(c.synopsis); m.hasNext();) {
            const QString name = m.next().captured();
            EXPECT_TRUE(described.contains(name)) << name.toStdString() << " not described";
        }

        // The example without the global options in front is the command and its arguments.
        QStringList words = c.example.split(u' ');
        while (!words.isEmpty() && words.first().startsWith(QStringLiteral("--")))
            words.remove(0, globalsWithValue.contains(words.first()) ? 2 : 1);
        EXPECT_TRUE(words.join(u' ').startsWith(c.name)) << c.example.toStdString();

        const QStringList nameWords = c.name.split(u' ');
        for (const QStringList& args : {QStringList{QStringLiteral("help")} + nameWords,
                                        nameWords + QStringList{QStringLiteral("--help")},
                                        QStringList{QStringLiteral("--help")} + nameWords}) {
            const CliResult r = cli(args);
            EXPECT_EQ(r.exitCode, 0) << args.join(u' ').toStdString() << r.err.toStdString();
            EXPECT_TRUE(r.out.startsWith(u8("kullanım: ") + commandLine(c) + u'\n')) << r.out.toStdString();
            EXPECT_TRUE(r.out.contains(c.help));
            for (const OptionHelp& o : c.options)
                EXPECT_TRUE(r.out.contains(
                    QRegularExpression(QStringLiteral("\n  ") + QRegularExpression::escape(optionHead(o)) +
                                       QStringLiteral(" +") + QRegularExpression::escape(o.meaning) + u'\n')))
                    << optionHead(o).toStdString() << "\n"
                    << r.out.toStdString();
            EXPECT_TRUE(r.out.contains(u8("\nÖrnek:\n  personel-cli ") + c.example)) << r.out.toStdString();
        }
    }
}

TEST(Cli, AGroupListsItsCommands)
{
    const auto table = commandTable();
    for (const QStringList& args : {QStringList{QStringLiteral("help"), QStringLiteral("payroll")},
                                    QStringList{QStringLiteral("payroll"), QStringLiteral("--help")}}) {
        const CliResult r = cli(args);
        EXPECT_EQ(r.exitCode, 0) << args.join(u' ').toStdString();
        int listed = 0;
        for (const Command& c : table.commands()) {
            const bool inGroup = c.name.startsWith(QStringLiteral("payroll "));
            EXPECT_EQ(r.out.contains(QStringLiteral("  ") + c.name + u' '), inGroup) << c.name.toStdString();
            listed += inGroup;
        }
        EXPECT_EQ(listed,
                  9); // calculate, show, brackets, net-to-gross, initialise, create-month, new,
                      // recalculate-all, report-data
    }
}

// A wrong or missing value names the option, the value and the reason, under the command's usage line.
TEST(Cli, WrongOptionValuesAreNamedWithTheReason)
{
    struct Case
    {
        QStringList args;
        const char* command; // whose usage line is shown; empty for the global one
        const char* message;
    };
    const QString db = QStringLiteral("sqlite:/nonexistent/x.db");
    const QList<Case> cases = {
        {{"--period", "2026-13", "version"}, "", "--period 2026-13: ay 1-12 olmalı"},
        {{"--period", "2026/03", "version"}, "", "--period 2026/03: YYYY-AA biçiminde olmalı"},
        {{"--period", "1800-03", "version"}, "", "--period 1800-03: yıl 1900-9999 olmalı"},
        {{"--company", "abc", "version"}, "", "--company abc: sayı olmalı"},
        {{"--company=1x", "version"}, "", "--company 1x: sayı olmalı"},
        {{"--today", "2026-02-30", "version"},
         "",
         "--today 2026-02-30: geçerli bir tarih olmalı (YYYY-AA-GG)"},
        {{"--user"}, "", "--user seçeneğinin değeri eksik"},
        {{"--yes", "--no", "version"}, "", "--yes ile --no birlikte verilemez"},
        {{"--verbose", "version"}, "", "bilinmeyen seçenek: --verbose"},
        {{"frobnicate", "now"}, "", "bilinmeyen komut: frobnicate now"},
        {{"payroll"}, "", "alt komut eksik; payroll komutları: personel-cli help payroll"},
        {{"payroll", "--id", "1"}, "", "alt komut eksik; payroll komutları: personel-cli help payroll"},
        {{"payroll", "compute"},
         "",
         "bilinmeyen alt komut: payroll compute; payroll komutları: personel-cli help payroll"},
        {{"version", "extra"}, "version", "fazla argüman: extra"},
        {{"--db", db, "payroll", "create-month", "--company", "1", "--period", "2026-00"},
         "payroll create-month",
         "--period 2026-00: ay 1-12 olmalı"},
        {{"--db", db, "payroll", "create-month", "--company", "1"},
         "payroll create-month",
         "eksik seçenek: --period"},
        {{"--db", db, "payroll", "recalculate-all"},
         "payroll recalculate-all",
         "eksik seçenek: --company, --period"},
        {{"--db", db, "payroll", "calculate"},
         "payroll calculate",
         "eksik seçenek: --id ya da --company ile --period"},
        {{"--db", db, "payroll", "show"}, "payroll show", "eksik seçenek: --id (bordro numarası)"},
        {{"--db", db, "payroll", "show", "--id", "abc"}, "payroll show", "--id abc: sayı olmalı"},
        {{"--db", db, "payroll", "show", "--id"}, "payroll show", "--id seçeneğinin değeri eksik"},
        {{"--db", db, "counter", "next", "PSICIL", "--count", "0"},
         "counter next",
         "--count 0: pozitif bir tam sayı olmalı"},
        {{"--db", db, "record", "insert", "PSICIL", "--count", "x"},
         "record insert",
         "--count x: pozitif bir tam sayı olmalı"},
        {{"--db", db, "setting", "get", "A"}, "setting get", "eksik argüman: en az 2 gerekli, 1 verildi"},
        {{"--db", db, "setting", "get", "A", "B", "--bogus"}, "setting get", "bilinmeyen seçenek: --bogus"},
        {{"--db", db, "user", "add", "X"}, "user add", "eksik seçenek: --name"},
        {{"--db", db, "user", "add", "X", "--name", "N", "--level", "9"},
         "user add",
         "--level 9: 0 ile 7 arasında bir sayı olmalı"},
        {{"--db", db, "rights", "check", "A", "B", "delete"},
         "rights check",
         "hak delete: list, edit ya da select olmalı"},
        {{"--db", db, "leave", "add", "--sicil", "1"}, "leave add", "eksik seçenek: --kind"},
        {{"--db", db, "leave", "add", "--sicil", "x"}, "leave add", "--sicil x: sayı olmalı"},
        {{"--db", db, "leave", "add", "--sicil", "1", "--kind", "YILLIK"},
         "leave add",
         "--kind YILLIK: UCRETLIIZIN ya da UCRETSIZIZIN olmalı"},
        {{"--db", db, "leave", "add", "--sicil", "1", "--kind", "UCRETLIIZIN", "--from", "2026-02-30"},
         "leave add",
         "--from 2026-02-30: geçerli bir tarih olmalı (YYYY-AA-GG)"},
        {{"--db", db, "leave", "add", "--sicil", "1", "--kind", "UCRETLIIZIN", "--from", "2026-02-02"},
         "leave add",
         "eksik seçenek: --to"},
        {{"--db", db, "leave", "list", "--sicil", "1", "--period", "2026-13"},
         "leave list",
         "--period 2026-13: ay 1-12 olmalı"},
        {{"--db", db, "rate", "get", "USD", "2026-02-30"},
         "rate get",
         "tarih 2026-02-30: geçerli bir tarih olmalı (YYYY-AA-GG)"},
        {{"--db", db, "rate", "set", "USD", "2026-02-02", "36,5"},
         "rate set",
         "kur 36,5: ondalık ayırıcısı \".\" olan, sıfırdan büyük bir sayı olmalı"},
        {{"completion", "zsh"}, "completion", "kabuk zsh: yalnızca bash destekleniyor"},
    };
    const auto table = commandTable();
    for (const Case& c : cases) {
        const CliResult r = cli(c.args);
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        const QStringList lines = r.err.trimmed().split(u'\n');
        EXPECT_EQ(lines.last(), u8(c.message)) << r.err.toStdString();
        if (*c.command) {
            const Command* command = table.byName(QString::fromUtf8(c.command));
            ASSERT_NE(command, nullptr);
            EXPECT_EQ(lines.first(), u8("kullanım: ") + commandLine(*command));
        } else {
            EXPECT_TRUE(lines.first().startsWith(u8("kullanım: personel-cli [--db URL]")))
                << r.err.toStdString();
        }
    }
}

TEST(Cli, WithJsonEveryErrorIsOneJsonObjectOnStderr)
{
    // Usage errors carry the usage line of the command, or the global one.
    CliResult r = cli({QStringLiteral("--json"), QStringLiteral("--period"), QStringLiteral("2026-13"),
                       QStringLiteral("version")});
    EXPECT_EQ(r.exitCode, 2);
    QJsonObject o = jsonError(r);
    EXPECT_EQ(o.value(QStringLiteral("error")).toString(), u8("--period 2026-13: ay 1-12 olmalı"));
    EXPECT_EQ(o.value(QStringLiteral("exit")).toInt(), 2);
    EXPECT_TRUE(
        o.value(QStringLiteral("usage")).toString().startsWith(QStringLiteral("personel-cli [--db URL]")));

    // The flag after the command means the same, also for an error found before the command.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--json"), QStringLiteral("payroll"), QStringLiteral("show"),
                      QStringLiteral("--id"), QStringLiteral("x")},
          QStringList{QStringLiteral("payroll"), QStringLiteral("show"), QStringLiteral("--id"),
                      QStringLiteral("x"), QStringLiteral("--json")}}) {
        r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        o = jsonError(r);
        EXPECT_EQ(o.value(QStringLiteral("error")).toString(), u8("--id x: sayı olmalı"));
        EXPECT_EQ(o.value(QStringLiteral("usage")).toString(),
                  QStringLiteral("personel-cli payroll show --id N [--json]"));
    }
    r = cli({QStringLiteral("--today"), QStringLiteral("2026-02-30"), QStringLiteral("version"),
             QStringLiteral("--json")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(jsonError(r).value(QStringLiteral("error")).toString(),
              u8("--today 2026-02-30: geçerli bir tarih olmalı (YYYY-AA-GG)"));

    // A failure: exit 1, no usage line.
    r = cli({QStringLiteral("--json"), QStringLiteral("--db"), QStringLiteral("sqlite:/nonexistent/x.db"),
             QStringLiteral("setting"), QStringLiteral("get"), QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    o = jsonError(r);
    EXPECT_FALSE(o.value(QStringLiteral("error")).toString().isEmpty());
    EXPECT_EQ(o.value(QStringLiteral("exit")).toInt(), 1);
    EXPECT_FALSE(o.contains(QStringLiteral("usage")));

    // Without --json the same failure is text.
    r = cli({QStringLiteral("--db"), QStringLiteral("sqlite:/nonexistent/x.db"), QStringLiteral("setting"),
             QStringLiteral("get"), QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.trimmed().isEmpty());
    EXPECT_FALSE(r.err.startsWith(u'{')) << r.err.toStdString();
}

class CliOnDatabase : public DbTest
{
protected:
    CliResult run(const QStringList& args)
    {
        return cli(QStringList{QStringLiteral("--data-dir"), database().tempPath() + QStringLiteral("/data"),
                               QStringLiteral("--db"), database().url()} +
                   args);
    }
};

// Errors the services report while the command goes on (here the database's own) join the JSON object
// instead of going out as text beside it.
TEST_P(CliOnDatabase, ReportedErrorsJoinTheJsonObject)
{
    CliResult r = run({QStringLiteral("init")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QString statement = QStringLiteral("SELECT * FROM YOKTABLO");
    r = run({QStringLiteral("--json"), QStringLiteral("sql"), statement});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    const QJsonObject o = jsonError(r);
    EXPECT_TRUE(
        o.value(QStringLiteral("error")).toString().contains(QStringLiteral("YOKTABLO"), Qt::CaseInsensitive))
        << r.err.toStdString();
    EXPECT_EQ(o.value(QStringLiteral("exit")).toInt(), 1);
    EXPECT_FALSE(o.contains(QStringLiteral("usage")));

    r = run({QStringLiteral("sql"), statement});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("YOKTABLO"), Qt::CaseInsensitive)) << r.err.toStdString();
    EXPECT_FALSE(r.err.startsWith(u'{')) << r.err.toStdString();

    // A command that succeeds writes no error object.
    r = run({QStringLiteral("--json"), QStringLiteral("sql"), QStringLiteral("SELECT 1 AS N")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("\"error\""))) << r.err.toStdString();
}

PERSONEL_DB_TEST_SUITE(CliOnDatabase);

TEST(Cli, BashCompletionComesFromTheCommandTable)
{
    const CliResult script = cli({QStringLiteral("completion"), QStringLiteral("bash")});
    ASSERT_EQ(script.exitCode, 0) << script.err.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("personel-cli.bash"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script.out.toUtf8());
    f.close();

    const auto bash = [&](const QString& code, const QStringList& args = {}) {
        QProcess p;
        p.start(QStringLiteral("bash"),
                QStringList{QStringLiteral("-c"), code, QStringLiteral("bash"), path} + args);
        p.waitForFinished(30000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    EXPECT_TRUE(bash(QStringLiteral("source \"$1\" && complete -p personel-cli"))
                    .contains(QStringLiteral("-F _personel_cli personel-cli")));

    // What the shell offers for the words typed so far; the last one is being completed.
    const auto complete = [&](const QStringList& words) {
        return bash(QStringLiteral("source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
                                   "_personel_cli; printf '%s\\n' \"${COMPREPLY[@]}\""),
                    QStringList{QStringLiteral("personel-cli")} + words)
            .split(u'\n', Qt::SkipEmptyParts);
    };
    struct Case
    {
        QStringList words;
        QStringList offered;
    };
    const QList<Case> cases = {
        {{"pay"}, {"payroll"}},
        {{"payroll", "cr"}, {"create-month"}},
        {{"--json", "--db", "sqlite:x", "payroll", "create-month", "--p"}, {"--period"}},
        {{"--c"}, {"--company"}},
        {{"--company", "1", "rec"}, {"record"}},
        {{"help", "payroll", "sh"}, {"show"}},
        {{"help", "comp"}, {"completion", "company"}},
        {{"completion", ""}, {"bash"}},
        {{"setting", ""}, {"get", "set"}},
        {{"leave", "add", "--r"}, {"--reported", "--reason"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(complete(c.words), c.offered) << c.words.join(u' ').toStdString();

    const auto table = commandTable();
    for (const Command& c : table.commands()) {
        const QStringList offered = complete(c.name.split(u' ') + QStringList{QStringLiteral("--")});
        for (const OptionHelp& o : c.options) {
            if (o.name.startsWith(QStringLiteral("--"))) {
                EXPECT_TRUE(offered.contains(o.name)) << c.name.toStdString() << ' ' << o.name.toStdString();
            }
        }
        EXPECT_TRUE(offered.contains(QStringLiteral("--help"))) << c.name.toStdString();
    }
}
