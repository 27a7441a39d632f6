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

// A command line that cannot be understood: exit 2 with the usage line.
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

class Context
{
    std::unique_ptr<Environment> m_env;
    bool m_started = false;

public:
    explicit Context(const GlobalOptions& options);
    ~Context();

    const GlobalOptions& options;
    CliUserIo io;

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

struct Command
{
    QString name;     // may hold a blank: "setting get"
    QString synopsis; // arguments, e.g. "SECTION KEY [--default VALUE]"
    QString help;
    std::function<int(Context&, QStringList)> run;
};

class CommandTable
{
public:
    void add(Command command) { m_commands.push_back(std::move(command)); }
    // The longest command name that prefixes the arguments; consumed words are removed.
    const Command* find(QStringList& args) const;
    const std::vector<Command>& commands() const { return m_commands; }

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

// Helpers for command arguments.
QString takeOption(QStringList& args, const QString& name); // "--name VALUE" or "--name=VALUE"
bool takeFlag(QStringList& args, const QString& name);
void expectArgs(const QStringList& args, int min, int max, const QString& synopsis);

int runCli(const QStringList& arguments);

} // namespace personel::cli
