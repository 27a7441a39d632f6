#pragma once

#include "core/CliUserIo.h"
#include "core/Clock.h"
#include "core/Period.h"
#include "services/Environment.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace personel::cli {

struct GlobalOptions
{
    QString db;
    QString dataDir;
    QString user;
    std::optional<int> company;
    std::optional<Period> period;
    std::optional<QDate> today;
    CliUserIo::Policy answers = CliUserIo::Policy::Ask;
    bool json = false;
};

// A command line that cannot be understood: exit 2 with the usage line of the command.
class UsageError : public std::runtime_error
{
public:
    explicit UsageError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The command line's user interface with Turkish refusals of unanswerable questions; with --json the
// errors are kept so that they leave as one JSON object when the command fails.
class CliIo : public CliUserIo
{
public:
    explicit CliIo(const GlobalOptions& options);

    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    Answer yesNoCancel(const QString& text) override;
    std::optional<QString> askText(const QString& prompt, const QString& initial = {}) override;
    std::optional<QString> askPassword(const QString& prompt) override;

    QStringList takeErrors();
    QStringList takeWarnings();

private:
    bool m_keep;
    bool m_ask;
    QStringList m_errors;
    QStringList m_warnings;
};

class Context
{
    std::unique_ptr<Environment> m_env;
    bool m_started = false;

public:
    explicit Context(const GlobalOptions& options);
    ~Context();

    const GlobalOptions& options;
    CliIo io;

    // The program's environment on the chosen database, started (schema brought up to date) on
    // first use.
    Environment& env();
    // The environment without opening the database, for commands that decide themselves.
    Environment& rawEnv();
    Services& services() { return *env().services; }
    // Logs the user of --user (or PERSONEL_USER) in with PERSONEL_PASSWORD; throws AppError.
    void login(Environment& e);

    void print(const QString& text); // one line on stdout
    void printJson(const QJsonValue& value);
};

// One option or argument of a command, for the help text and the shell completion.
struct OptionHelp
{
    QString name;  // "--id", or an argument's placeholder such as "TABLE"
    QString value; // placeholder of the option's value; empty for a flag or an argument
    QString meaning;
};

struct Command
{
    QString name;     // may hold a blank: "setting get"
    QString synopsis; // arguments, e.g. "SECTION KEY [--default VALUE]"
    QString help;     // one line
    std::function<int(Context&, QStringList)> run;
    std::vector<OptionHelp> options; // every argument and option of the synopsis
    QString example;                 // the words after "personel-cli"
};

class CommandTable
{
public:
    void add(Command command) { m_commands.push_back(std::move(command)); }
    // The longest command name that prefixes the arguments; consumed words are removed.
    const Command* find(QStringList& args) const;
    const std::vector<Command>& commands() const { return m_commands; }
    const Command* byName(const QString& name) const;

private:
    std::vector<Command> m_commands;
};

// Each subsystem adds its commands here.
void registerBasicCommands(CommandTable& table);
void registerDatabaseCommands(CommandTable& table);
void registerSchemaCommands(CommandTable& table);
void registerUserCommands(CommandTable& table);
void registerRecordCommands(CommandTable& table);
void registerPayrollCommands(CommandTable& table);
void registerLeaveCommands(CommandTable& table);
void registerPersonnelCommands(CommandTable& table);

// Every command of the program, as runCli knows them.
CommandTable commandTable();
// The options that come before the command.
const std::vector<OptionHelp>& globalOptions();

// Helpers for command arguments. A wrong value is a usage error naming the value and the reason.
QString takeOption(QStringList& args, const QString& name); // "--name VALUE" or "--name=VALUE"
bool takeFlag(QStringList& args, const QString& name);
void expectArgs(const QStringList& args, int min, int max);
// Commands that still pass their own synopsis: the usage line comes from the command table now.
inline void expectArgs(const QStringList& args, int min, int max, const QString&)
{
    expectArgs(args, min, max);
}
[[noreturn]] void badValue(const QString& what, const QString& value, const QString& reason);
[[noreturn]] void missingOption(const QString& what);
int numberValue(const QString& name, const QString& text);
int positiveValue(const QString& name, const QString& text);
Period periodValue(const QString& name, const QString& text);
QDate dateValue(const QString& name, const QString& text);
// The option's value read with the reader above; nullopt when the option is not given.
std::optional<int> numberOption(QStringList& args, const QString& name);
std::optional<Period> periodOption(QStringList& args, const QString& name);
std::optional<QDate> dateOption(QStringList& args, const QString& name);

int runCli(const QStringList& arguments);

} // namespace personel::cli
