/*
 * Runs the personel-cli command line. runCli reads the global options that come before the
 * command, finds the command whose name matches the most leading words in the table built by
 * commandTable, and runs it with a Context that creates the environment, starts it and logs in
 * only when the command asks for env(). The help texts and the bash completion script are
 * generated from the same command table and global option list. Errors leave through one path:
 * usage errors exit with 2, others with 1, and under --json as one JSON object on stderr. CliIo
 * sits between the services and the terminal, holding messages back under --json and refusing
 * questions it cannot answer.
 */
#include "Cli.h"
#include "core/Errors.h"
#include "schema/AllTables.h"
#include "services/Users.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace personel::cli {

namespace {

// Printed whole by the help text and by usage errors without a command; fail also uses the part
// after its first word as the short usage in JSON.
const char* const Usage =
    "kullanım: personel-cli [--db URL] [--data-dir DIR] [--user CODE] [--company ID] [--period YYYY-MM]\n"
    "                       [--today YYYY-MM-DD] [--yes|--no] [--json] COMMAND ...";

void writeErr(const QString& text)
{
    // Writes UTF-8 bytes followed by one newline, with no other formatting.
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

QString usageText()
{
    return QString::fromUtf8(Usage);
}

// "personel-cli payroll show --id N [--json]"
QString commandLine(const Command& c)
{
    // The synopsis follows the name after one space; a command without one gives just
    // "personel-cli NAME".
    QString s = QStringLiteral("personel-cli ") + c.name;
    if (!c.synopsis.isEmpty())
        s += u' ' + c.synopsis;
    return s;
}

QString optionHead(const OptionHelp& o)
{
    // An option with a value placeholder reads as "--db URL"; a flag is just its name.
    return o.value.isEmpty() ? o.name : o.name + u' ' + o.value;
}

// Two columns: the option with its value, then its meaning.
QString optionLines(const std::vector<OptionHelp>& options, bool wantOptions)
{
    // Names starting with -- are options, all others positional arguments; wantOptions picks one
    // kind. The first column is padded to the widest head of that kind plus two, e.g. heads "--db
    // URL" (8) and "--json" (6) give width 8, so "--json" is padded to 10 characters before its
    // meaning.
    qsizetype width = 0;
    for (const OptionHelp& o : options)
        if (o.name.startsWith(QStringLiteral("--")) == wantOptions)
            width = std::max(width, optionHead(o).size());
    QString s;
    for (const OptionHelp& o : options)
        if (o.name.startsWith(QStringLiteral("--")) == wantOptions)
            s += QStringLiteral("  ") + optionHead(o).leftJustified(width + 2) + o.meaning + u'\n';
    // Empty when no entry is of the chosen kind, which commandHelp uses to leave out the heading.
    return s;
}

QString helpText(const CommandTable& table)
{
    QString s = usageText();
    s += QString::fromUtf8("\n\nTarvona İnsan Kaynakları Yönetimi, pencere olmadan.\n\nGenel seçenekler "
                           "(komuttan önce):\n");
    // --help is not in globalOptions, so it is added here for the listing only; completionScript
    // adds it on its own.
    std::vector<OptionHelp> options = globalOptions();
    options.push_back({QStringLiteral("--help"), QString(),
                       QString::fromUtf8("bu metin; bir komuttan sonra o komutun yardımı")});
    s += optionLines(options, true) + QString::fromUtf8("\nKomutlar:\n");
    // Command names are padded to the longest full name plus two, grouped commands included.
    qsizetype width = 0;
    for (const Command& c : table.commands())
        width = std::max(width, c.name.size());
    for (const Command& c : table.commands())
        s += QStringLiteral("  ") + c.name.leftJustified(width + 2) + c.help + u'\n';
    s += QString::fromUtf8("\nBir komutun seçenekleri ve örneği: personel-cli help KOMUT [ALT KOMUT] ya da "
                           "personel-cli KOMUT [ALT KOMUT] --help");
    return s;
}

QString commandHelp(const Command& c)
{
    QString s = QString::fromUtf8("kullanım: ") + commandLine(c) + QStringLiteral("\n\n") + c.help + u'\n';
    // Positional arguments come before options, each section only when it has entries; the example
    // line is always printed.
    const QString arguments = optionLines(c.options, false);
    if (!arguments.isEmpty())
        s += QString::fromUtf8("\nArgümanlar:\n") + arguments;
    const QString options = optionLines(c.options, true);
    if (!options.isEmpty())
        s += QString::fromUtf8("\nSeçenekler:\n") + options;
    s += QString::fromUtf8("\nÖrnek:\n  personel-cli ") + c.example;
    return s;
}

// The commands whose first word is `group`.
std::vector<const Command*> groupOf(const CommandTable& table, const QString& group)
{
    // The trailing space keeps "pay" from matching "payroll show"; a one-word command named
    // exactly like the group is not part of it.
    std::vector<const Command*> out;
    for (const Command& c : table.commands())
        if (c.name.startsWith(group + u' '))
            out.push_back(&c);
    return out;
}

QString groupHelp(const QString& group, const std::vector<const Command*>& commands)
{
    // Lists the group's commands by their full names, padded as in the main list.
    QString s = group + QString::fromUtf8(" komutları:\n");
    qsizetype width = 0;
    for (const Command* c : commands)
        width = std::max(width, c->name.size());
    for (const Command* c : commands)
        s += QStringLiteral("  ") + c->name.leftJustified(width + 2) + c->help + u'\n';
    s += QString::fromUtf8("\nAyrıntısı: personel-cli help ") + group + QString::fromUtf8(" ALT KOMUT");
    return s;
}

// The bash words of a list, quoted for a double-quoted string.
QString shellWords(const QStringList& words)
{
    QStringList quoted;
    for (const QString& w : words)
        quoted << QString(w).replace(u'"', QStringLiteral("\\\""));
    return quoted.join(u' ');
}

QString completionScript(const CommandTable& table)
{
    // top gets each command's first word once, groups the first words of multi-word commands,
    // valued the global options that take a value, and globals every global option plus --help.
    QStringList top;
    QStringList groups;
    QStringList valued;
    QStringList globals;
    for (const OptionHelp& o : globalOptions()) {
        globals << o.name;
        if (!o.value.isEmpty())
            valued << o.name;
    }
    globals << QStringLiteral("--help");
    for (const Command& c : table.commands()) {
        const QString first = c.name.section(u' ', 0, 0);
        if (!top.contains(first))
            top << first;
        if (c.name.contains(u' ') && !groups.contains(first))
            groups << first;
    }
    QString subs;
    // Each group becomes a case branch echoing its sub-command words, e.g. a payroll) branch
    // echoing "create-month show".
    for (const QString& g : groups) {
        QStringList words;
        for (const Command* c : groupOf(table, g))
            words << c->name.section(u' ', 1);
        subs += QStringLiteral("        %1) echo \"%2\" ;;\n").arg(g, shellWords(words));
    }
    QString opts;
    // Every command, grouped or not, gets a branch keyed by its full name with its -- options and
    // --help; positional names such as COMMAND are left out.
    for (const Command& c : table.commands()) {
        QStringList words;
        for (const OptionHelp& o : c.options)
            if (o.name.startsWith(QStringLiteral("--")))
                words << o.name;
        words << QStringLiteral("--help");
        opts += QStringLiteral("        \"%1\") echo \"%2\" ;;\n").arg(c.name, shellWords(words));
    }
    // The script first skips the global options typed before the command, jumping over the value
    // of those listed in @VALUED@. It then completes global options or top words when no command
    // word is there yet, a group's sub-commands after its first word, and a command's options
    // after a dash; help completes commands and sub-commands, --data-dir completes directories and
    // completion completes bash.
    QString s = QStringLiteral(
        "# bash completion for personel-cli; load it with: source <(personel-cli completion bash)\n"
        "_personel_cli_subs()\n"
        "{\n"
        "    case $1 in\n"
        "@SUBS@"
        "    esac\n"
        "}\n"
        "_personel_cli_opts()\n"
        "{\n"
        "    case $1 in\n"
        "@OPTS@"
        "    esac\n"
        "}\n"
        "_personel_cli()\n"
        "{\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    local i=1 w subs key\n"
        "    local -a words=()\n"
        "    COMPREPLY=()\n"
        "    while (( i < COMP_CWORD )); do\n"
        "        w=${COMP_WORDS[i]}\n"
        "        if (( ${#words[@]} == 0 )); then\n"
        "            case $w in\n"
        "                @VALUED@) (( i += 2 )); continue ;;\n"
        "                -*) (( i += 1 )); continue ;;\n"
        "            esac\n"
        "        fi\n"
        "        words+=(\"$w\")\n"
        "        (( i += 1 ))\n"
        "    done\n"
        "    if [[ $prev == --data-dir ]]; then\n"
        "        COMPREPLY=($(compgen -d -- \"$cur\"))\n"
        "        return\n"
        "    fi\n"
        "    if (( ${#words[@]} == 0 )); then\n"
        "        if [[ $cur == -* ]]; then\n"
        "            COMPREPLY=($(compgen -W \"@GLOBALS@\" -- \"$cur\"))\n"
        "        else\n"
        "            COMPREPLY=($(compgen -W \"@TOP@\" -- \"$cur\"))\n"
        "        fi\n"
        "        return\n"
        "    fi\n"
        "    if [[ ${words[0]} == help ]]; then\n"
        "        if [[ $cur == -* ]]; then\n"
        "            COMPREPLY=($(compgen -W \"$(_personel_cli_opts help)\" -- \"$cur\"))\n"
        "        elif (( ${#words[@]} == 1 )); then\n"
        "            COMPREPLY=($(compgen -W \"@TOP@\" -- \"$cur\"))\n"
        "        elif (( ${#words[@]} == 2 )); then\n"
        "            COMPREPLY=($(compgen -W \"$(_personel_cli_subs \"${words[1]}\")\" -- \"$cur\"))\n"
        "        fi\n"
        "        return\n"
        "    fi\n"
        "    subs=$(_personel_cli_subs \"${words[0]}\")\n"
        "    key=${words[0]}\n"
        "    if [[ -n $subs ]]; then\n"
        "        if (( ${#words[@]} == 1 )); then\n"
        "            COMPREPLY=($(compgen -W \"$subs\" -- \"$cur\"))\n"
        "            return\n"
        "        fi\n"
        "        key=\"${words[0]} ${words[1]}\"\n"
        "    fi\n"
        "    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W \"$(_personel_cli_opts \"$key\")\" -- \"$cur\"))\n"
        "    elif [[ $key == completion ]] && (( ${#words[@]} == 1 )); then\n"
        "        COMPREPLY=($(compgen -W \"bash\" -- \"$cur\"))\n"
        "    fi\n"
        "}\n"
        "complete -F _personel_cli personel-cli");
    s.replace(QStringLiteral("@SUBS@"), subs);
    s.replace(QStringLiteral("@OPTS@"), opts);
    // @VALUED@ becomes one case pattern joined with |, such as "--db|--data-dir"; the other
    // placeholders take space-separated words.
    s.replace(QStringLiteral("@VALUED@"), valued.join(u'|'));
    s.replace(QStringLiteral("@GLOBALS@"), shellWords(globals));
    s.replace(QStringLiteral("@TOP@"), shellWords(top));
    return s;
}

int helpCommand(Context& ctx, QStringList args)
{
    // A fresh table is built here rather than taken from runCli.
    const CommandTable table = commandTable();
    // Dropping --help makes "help payroll --help" the same as "help payroll".
    args.removeAll(QStringLiteral("--help"));
    if (args.isEmpty()) {
        ctx.print(helpText(table));
        return 0;
    }
    QStringList rest = args;
    // A command is shown only when its full name uses up every word. Otherwise a single word may
    // still name a group, and anything else is unknown. E.g. "help payroll" with no command named
    // payroll lists the group, while "help payroll show x" is a usage error.
    if (const Command* c = table.find(rest); c && rest.isEmpty()) {
        ctx.print(commandHelp(*c));
        return 0;
    }
    if (args.size() == 1) {
        const auto group = groupOf(table, args.first());
        if (!group.empty()) {
            ctx.print(groupHelp(args.first(), group));
            return 0;
        }
    }
    throw UsageError(QString::fromUtf8("bilinmeyen komut: ") + args.join(u' '));
}

int completionCommand(Context& ctx, QStringList args)
{
    // Exactly one argument, and it must be bash; badValue throws a usage error otherwise.
    expectArgs(args, 1, 1);
    if (args.first() != QStringLiteral("bash"))
        badValue(QString::fromUtf8("kabuk"), args.first(), QString::fromUtf8("yalnızca bash destekleniyor"));
    ctx.print(completionScript(commandTable()));
    return 0;
}

void registerHelpCommands(CommandTable& table)
{
    table.add(
        {QStringLiteral("help"),
         QStringLiteral("[COMMAND [SUB]]"),
         QString::fromUtf8("Komutların listesi; bir komutun ya da komut grubunun yardımı."),
         helpCommand,
         {{QStringLiteral("COMMAND"), QString(), QString::fromUtf8("yardımı gösterilecek komut ya da grup")},
          {QStringLiteral("SUB"), QString(), QString::fromUtf8("grubun alt komutu")}},
         QStringLiteral("help payroll create-month")});
    table.add({QStringLiteral("completion"),
               QStringLiteral("bash"),
               QString::fromUtf8("Bu komut tablosundan üretilen bash tamamlama betiği."),
               completionCommand,
               {{QStringLiteral("bash"), QString(), QString::fromUtf8("betiğin kabuğu (yalnızca bash)")}},
               QStringLiteral("completion bash > ~/.local/share/bash-completion/completions/personel-cli")});
}

std::optional<QString> optionValue(QStringList& args, int& i, const QString& name)
{
    const QString a = args[i];
    // Accepts both "--db=URL" and "--db URL"; for the spaced form it advances i onto the value. It
    // returns nullopt when the argument is some other option, throws when the name is the last
    // word, and gives an empty value for "--db=".
    if (a.startsWith(name + u'='))
        return a.mid(name.size() + 1);
    if (a != name)
        return std::nullopt;
    if (i + 1 >= args.size())
        throw UsageError(QString::fromUtf8("%1 seçeneğinin değeri eksik").arg(name));
    return args[++i];
}

// One JSON object on stderr, for scripts that read errors as they read results.
void writeJsonError(const QString& message, int exitCode, const QString& usage, const QStringList& warnings)
{
    // exit repeats the process exit code; usage and warnings are added only when non-empty.
    QJsonObject o{{QStringLiteral("error"), message}, {QStringLiteral("exit"), exitCode}};
    if (!usage.isEmpty())
        o.insert(QStringLiteral("usage"), usage);
    if (!warnings.isEmpty())
        o.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(warnings));
    writeErr(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

} // namespace

// m_keep holds messages back under --json; m_ask is set when the answer policy is Ask, so
// questions throw instead of waiting for input.
CliIo::CliIo(const GlobalOptions& o) : m_keep(o.json), m_ask(o.answers == CliUserIo::Policy::Ask)
{
    setPolicy(o.answers);
}

void CliIo::information(const QString& text)
{
    // With --json nothing but JSON leaves on stderr when the command fails.
    if (m_keep)
        m_warnings << text;
    else
        CliUserIo::information(text);
}

void CliIo::warning(const QString& text)
{
    if (m_keep)
        m_warnings << text;
    else
        CliUserIo::warning(text);
}

void CliIo::error(const QString& text)
{
    // Errors are kept apart from warnings so that fail can use them as the error message itself.
    if (m_keep)
        m_errors << text;
    else
        CliUserIo::error(text);
}

bool CliIo::confirm(const QString& text)
{
    // Under the Ask policy every confirmation throws UnansweredQuestion, which tells the user to
    // pass --yes or --no; otherwise CliUserIo::confirm decides.
    if (m_ask)
        throw UnansweredQuestion(text + QString::fromUtf8("\n(--yes ya da --no ile yanıtlayınız)"));
    return CliUserIo::confirm(text);
}

Answer CliIo::yesNoCancel(const QString& text)
{
    // Never returns Cancel: the yes or no of confirm is mapped straight through.
    return confirm(text) ? Answer::Yes : Answer::No;
}

std::optional<QString> CliIo::askText(const QString& prompt, const QString& initial)
{
    // Text and password prompts need a terminal on stdin; with stdin piped or redirected they
    // throw rather than read.
    if (!isatty(STDIN_FILENO))
        throw UnansweredQuestion(prompt + QString::fromUtf8("\n(soracak bir uçbirim yok)"));
    return CliUserIo::askText(prompt, initial);
}

std::optional<QString> CliIo::askPassword(const QString& prompt)
{
    if (!isatty(STDIN_FILENO))
        throw UnansweredQuestion(prompt + QString::fromUtf8("\n(soracak bir uçbirim yok)"));
    return CliUserIo::askPassword(prompt);
}

QStringList CliIo::takeErrors()
{
    // Returns the collected messages and empties the list, so each is reported once.
    return std::exchange(m_errors, {});
}

QStringList CliIo::takeWarnings()
{
    return std::exchange(m_warnings, {});
}

Context::Context(const GlobalOptions& o) : options(o), io(o) {}

Context::~Context() = default;

Environment& Context::rawEnv()
{
    // The Environment is created once, on first use, and kept in m_env; later calls return the
    // same one.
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
        // A database that could only be chosen through a dialog is refused, since there is no
        // window to show it in.
        if (env->choice.needsDialog)
            throw AppError(QString::fromUtf8(
                "Veritabanı seçilmemiş: --db sqlite:YOL ya da --db postgresql://... veriniz "
                "ya da bağlantıyı programda kurunuz."));
        if (!env->choice.message.isEmpty())
            io.warning(env->choice.message);
        // m_env is set only after every check passes, so a failure leaves the next call to try
        // again.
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
    // env() adds starting and logging in to rawEnv, once per Context; rawEnv alone gives the
    // environment without either.
    Environment& e = rawEnv();
    if (!m_started) {
        // Only init creates a database.
        e.start(false);
        // m_started is set before login, so a failed login is not retried by a later env() call on
        // the same Context.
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
    // Arrays and objects are printed as they are; any other value is wrapped as {"value": ...},
    // since a QJsonDocument holds only an array or an object. The indented text is trimmed of its
    // final newline.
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
    // Picks the command whose space-separated name matches the most leading args and removes those
    // words from args. E.g. with "payroll" and "payroll show" both registered, "payroll show --id
    // 3" matches both, "payroll show" wins and "--id 3" is left. Among names of equal length the
    // first registered wins, and args stays untouched when nothing matches.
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

const Command* CommandTable::byName(const QString& name) const
{
    // Exact full-name match; unlike find it leaves the arguments alone.
    for (const Command& c : m_commands)
        if (c.name == name)
            return &c;
    return nullptr;
}

CommandTable commandTable()
{
    // A new table is built on each call, so helpCommand and completionCommand each build their
    // own.
    CommandTable table;
    registerHelpCommands(table);
    registerBasicCommands(table);
    registerDatabaseCommands(table);
    registerSchemaCommands(table);
    registerUserCommands(table);
    registerRecordCommands(table);
    registerPayrollCommands(table);
    registerLeaveCommands(table);
    registerPersonnelCommands(table);
    return table;
}

const std::vector<OptionHelp>& globalOptions()
{
    // Built once; it drives both the help text and the completion script, while runCli parses the
    // same names one by one.
    static const std::vector<OptionHelp> options = {
        {QStringLiteral("--db"), QStringLiteral("URL"),
         QString::fromUtf8("veritabanı: sqlite:YOL ya da postgresql://kullanıcı@sunucu:port/veritabanı "
                           "(yoksa veri klasörünün bağlantı ayarları)")},
        {QStringLiteral("--data-dir"), QStringLiteral("DIR"),
         QString::fromUtf8("veri klasörü (yoksa $PERSONEL_HOME, o da yoksa $XDG_DATA_HOME/personel)")},
        {QStringLiteral("--user"), QStringLiteral("CODE"),
         QString::fromUtf8("giriş yapılacak kullanıcı; şifre $PERSONEL_PASSWORD ile verilir")},
        {QStringLiteral("--company"), QStringLiteral("ID"), QString::fromUtf8("etkin şirket numarası")},
        {QStringLiteral("--period"), QStringLiteral("YYYY-MM"), QString::fromUtf8("etkin bordro dönemi")},
        {QStringLiteral("--today"), QStringLiteral("YYYY-MM-DD"), QString::fromUtf8("programın tarihi")},
        {QStringLiteral("--yes"), QString(), QString::fromUtf8("komutun her sorusuna \"Evet\"")},
        {QStringLiteral("--no"), QString(), QString::fromUtf8("komutun her sorusuna \"Hayır\"")},
        {QStringLiteral("--json"), QString(),
         QString::fromUtf8("makine okunur çıktı; hatalar stderr'e tek bir JSON nesnesi olarak")},
    };
    return options;
}

QString takeOption(QStringList& args, const QString& name)
{
    // Takes the first occurrence anywhere in args, as "NAME VALUE" or "NAME=VALUE", and removes
    // it; later occurrences stay, and expectArgs then rejects them.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            if (i + 1 >= args.size())
                throw UsageError(QString::fromUtf8("%1 seçeneğinin değeri eksik").arg(name));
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
    // Absent gives an empty string, so "NAME=" with an empty value counts as absent for
    // numberOption and its siblings.
    return QString();
}

bool takeFlag(QStringList& args, const QString& name)
{
    // Removes every occurrence; true when there was at least one.
    return args.removeAll(name) > 0;
}

void expectArgs(const QStringList& args, int min, int max)
{
    // Any remaining word starting with -- is an unknown option, checked before the counts. A
    // negative max means no upper bound; with max 1 and args "a b c" the message names "b c".
    for (const QString& a : args)
        if (a.startsWith(QStringLiteral("--")))
            throw UsageError(QString::fromUtf8("bilinmeyen seçenek: ") + a);
    if (args.size() < min)
        throw UsageError(
            QString::fromUtf8("eksik argüman: en az %1 gerekli, %2 verildi").arg(min).arg(args.size()));
    if (max >= 0 && args.size() > max)
        throw UsageError(QString::fromUtf8("fazla argüman: ") + args.mid(max).join(u' '));
}

void badValue(const QString& what, const QString& value, const QString& reason)
{
    throw UsageError(QStringLiteral("%1 %2: %3").arg(what, value, reason));
}

void missingOption(const QString& what)
{
    throw UsageError(QString::fromUtf8("eksik seçenek: ") + what);
}

int numberValue(const QString& name, const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    // badValue throws, so n is returned only when the whole text parsed as a number.
    if (!ok)
        badValue(name, text, QString::fromUtf8("sayı olmalı"));
    return n;
}

int positiveValue(const QString& name, const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    // Zero and negatives are refused as well as non-numbers.
    if (!ok || n < 1)
        badValue(name, text, QString::fromUtf8("pozitif bir tam sayı olmalı"));
    return n;
}

Period periodValue(const QString& name, const QString& text)
{
    // A four-digit year and a one- or two-digit month, so "2024-3" and "2024-03" both give month
    // 3. The month range is checked here, and anything else Period::isValid rejects gets the
    // year-range message.
    static const QRegularExpression shape(QStringLiteral("^(\\d{4})-(\\d{1,2})$"));
    const auto m = shape.match(text.trimmed());
    if (!m.hasMatch())
        badValue(name, text, QString::fromUtf8("YYYY-AA biçiminde olmalı"));
    const Period p{m.captured(1).toInt(), m.captured(2).toInt()};
    if (p.month < 1 || p.month > 12)
        badValue(name, text, QString::fromUtf8("ay 1-12 olmalı"));
    if (!p.isValid())
        badValue(name, text, QString::fromUtf8("yıl 1900-9999 olmalı"));
    return p;
}

QDate dateValue(const QString& name, const QString& text)
{
    // Only the exact yyyy-MM-dd shape of a real date is accepted; "2024-02-30" fails.
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        badValue(name, text, QString::fromUtf8("geçerli bir tarih olmalı (YYYY-AA-GG)"));
    return d;
}

std::optional<int> numberOption(QStringList& args, const QString& name)
{
    // An absent option gives nullopt; a present one must parse or a usage error is thrown.
    const QString text = takeOption(args, name);
    if (text.isEmpty())
        return std::nullopt;
    return numberValue(name, text);
}

std::optional<Period> periodOption(QStringList& args, const QString& name)
{
    const QString text = takeOption(args, name);
    if (text.isEmpty())
        return std::nullopt;
    return periodValue(name, text);
}

std::optional<QDate> dateOption(QStringList& args, const QString& name)
{
    const QString text = takeOption(args, name);
    if (text.isEmpty())
        return std::nullopt;
    return dateValue(name, text);
}

int runCli(const QStringList& arguments)
{
    const CommandTable table = commandTable();
    registerAllTables();

    GlobalOptions o;
    QStringList args = arguments.mid(1);
    // --json is known before anything can fail, so that every error takes its form; it may also follow
    // the command, as the synopses show.
    o.json = args.contains(QStringLiteral("--json"));
    const Command* cmd = nullptr;
    std::unique_ptr<Context> ctx;
    // Builds the final error report. Errors the services reported through CliIo come first; the
    // thrown message is added unless it equals the last of them, and a generic text is used when
    // there is none. Only exit code 2 carries usage. Without --json the collected errors were
    // already printed as they came, so only usage and the thrown message are written.
    auto fail = [&](const QString& message, int exitCode) {
        QStringList messages = ctx ? ctx->io.takeErrors() : QStringList();
        const QStringList warnings = ctx ? ctx->io.takeWarnings() : QStringList();
        if (!message.isEmpty() && (messages.isEmpty() || messages.last() != message))
            messages << message;
        if (messages.isEmpty())
            messages << QString::fromUtf8("İşlem tamamlanamadı.");
        const QString usage =
            exitCode == 2 ? (cmd ? commandLine(*cmd) : usageText().section(u' ', 1).simplified()) : QString();
        if (o.json) {
            writeJsonError(messages.join(u'\n'), exitCode, usage, warnings);
        } else {
            if (exitCode == 2)
                writeErr(cmd ? QString::fromUtf8("kullanım: ") + usage : usageText());
            if (!message.isEmpty())
                writeErr(message);
        }
        return exitCode;
    };
    try {
        bool help = false;
        int i = 0;
        // Global options are read only up to the first word not starting with --; from there on
        // everything belongs to the command.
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
            } else if (const auto v = optionValue(args, i, QStringLiteral("--db"))) {
                o.db = *v;
            } else if (const auto v = optionValue(args, i, QStringLiteral("--data-dir"))) {
                o.dataDir = *v;
            } else if (const auto v = optionValue(args, i, QStringLiteral("--user"))) {
                o.user = *v;
            } else if (const auto v = optionValue(args, i, QStringLiteral("--company"))) {
                o.company = numberValue(QStringLiteral("--company"), *v);
            } else if (const auto v = optionValue(args, i, QStringLiteral("--period"))) {
                o.period = periodValue(QStringLiteral("--period"), *v);
            } else if (const auto v = optionValue(args, i, QStringLiteral("--today"))) {
                o.today = dateValue(QStringLiteral("--today"), *v);
            } else {
                throw UsageError(QString::fromUtf8("bilinmeyen seçenek: ") + a);
            }
        }
        // Checked over the global part only, after the loop, so either order of the two flags is
        // refused.
        if (args.mid(0, i).contains(QStringLiteral("--yes")) &&
            args.mid(0, i).contains(QStringLiteral("--no")))
            throw UsageError(QString::fromUtf8("--yes ile --no birlikte verilemez"));
        args = args.mid(i);
        // A bare --help with no command goes on to the general help.
        if (args.isEmpty() && !help)
            throw UsageError(QString::fromUtf8("komut eksik (komutların listesi: personel-cli help)"));
        QStringList rest = args;
        cmd = table.find(rest);
        // "COMMAND --help" and "--help COMMAND" are "help COMMAND".
        if (help || (cmd && rest.contains(QStringLiteral("--help")))) {
            args.removeAll(QStringLiteral("--help"));
            // The words are read again with help in front, so "payroll show --help" becomes "help
            // payroll show" and a lone --help becomes just "help".
            rest = QStringList{QStringLiteral("help")} + args;
            cmd = table.find(rest);
        } else if (!cmd) {
            // A group without its sub-command, such as "payroll --help" or "payroll".
            if (!groupOf(table, args.first()).empty()) {
                const QString list =
                    QString::fromUtf8("%1 komutları: personel-cli help %1").arg(args.first());
                // Only "GROUP --help" goes on to the help command, with the group as its one
                // argument; "GROUP WORD" with an unknown word, a bare "GROUP" and a group followed
                // by another option are usage errors pointing to the group help.
                if (args.contains(QStringLiteral("--help")))
                    rest = QStringList{args.first()};
                else if (args.size() > 1 && !args[1].startsWith(QStringLiteral("--")))
                    throw UsageError(
                        QString::fromUtf8("bilinmeyen alt komut: %1 %2; ").arg(args[0], args[1]) + list);
                else
                    throw UsageError(QString::fromUtf8("alt komut eksik; ") + list);
                cmd = table.byName(QStringLiteral("help"));
            } else {
                throw UsageError(QString::fromUtf8("bilinmeyen komut: ") + args.join(u' '));
            }
        }
        // --json was read at the start; it is removed from the command's own arguments wherever it
        // stood, so the command's expectArgs does not reject it.
        takeFlag(rest, QStringLiteral("--json"));
        // The Context exists only from here on, so failures while parsing reach fail with no
        // collected messages.
        ctx = std::make_unique<Context>(o);
        const int code = cmd->run(*ctx, rest);
        // A non-zero result goes through fail with no message of its own: under --json the
        // collected errors or the generic text make the object, otherwise only a usage line for
        // code 2 is written.
        if (code != 0)
            return fail(QString(), code);
        // On success under --json the held-back messages are printed through the CliUserIo base
        // methods, which bypass the keeping overrides; information messages come out as warnings,
        // since they were kept with them.
        if (o.json) {
            for (const QString& w : ctx->io.takeWarnings())
                ctx->io.CliUserIo::warning(w);
            for (const QString& e : ctx->io.takeErrors())
                ctx->io.CliUserIo::error(e);
        }
        return 0;
    } catch (const UsageError& e) {
        // Usage errors exit with 2; application errors and any other standard exception exit with
        // 1.
        return fail(e.message(), 2);
    } catch (const AppError& e) {
        return fail(e.message(), 1);
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()), 1);
    }
}

} // namespace personel::cli
