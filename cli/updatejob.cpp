/*
 * Runs a device update from the command line. It pings the device, builds both bank images and
 * produces the NetFlasher parameter bytes. It then stages and commits the parameter file and the
 * bank pair, and starts the updater and waits for it. UpdateJobServices lets the bank builder,
 * echo transport, clock and installed folder be replaced, and runUpdateJob uses the standard set.
 * CheckFailed means a silent device or an updater that ended non-zero; every other failure returns
 * Error.
 */
#include "updatejob.h"

#include "appstate.h"
#include "bankbuild.h"
#include "bankfiles.h"
#include "clijob.h"
#include "netflasherfile.h"
#include "pingsocket.h"
#include "stagedfile.h"
#include "texttable.h"
#include "updatefiles.h"
#include "updaterhandover.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Text table entries printed for a silent device and for an address to check.
constexpr int kDeviceNotFound = 1036;
constexpr int kCheckIpAddress = 1037;

struct OptionName
{
    const char *name;
    int option;
};

// Maps each --option word to its UpdateOption value.
const OptionName kOptions[] = {
    {"both", UpdateOption::FirmwareAndConfiguration},
    {"firmware", UpdateOption::Firmware},
    {"configuration", UpdateOption::Configuration},
};

const char kUsage[] =
    "usage: cfg4416 update CONFIG --ip A.B.C.D [--option both|firmware|configuration] [--no-read-back]";

} // namespace

// The standard services: the real bank builder, an ICMP echo socket, the system clock and the
// application's own folder.
UpdateJobServices UpdateJobServices::standard()
{
    UpdateJobServices services;
    services.buildBanks = ::buildBanks;
    services.echoTransport = [] { return std::make_unique<IcmpEchoSocket>(); };
    services.clock = [] { return PingClock::system(); };
    services.installedFolder = QCoreApplication::applicationDirPath();
    return services;
}

// Execute of the update dialog from the command line: ping the device, build the images, write
// them and NetFlasher.xml, and start the updater, waiting for it. Everything is prepared before
// anything is written, so a job that fails (a silent device, a broken configuration, a parameter
// file that cannot be written) leaves every file as it was.
int runUpdateJobWith(const QStringList &args, const UpdateJobServices &services)
{
    QStringList arguments = args;
    bool ipOk = true;
    bool optionOk = true;
    const QString ip = takeOption(arguments, QStringLiteral("--ip"), &ipOk);
    const QString optionText = takeOption(arguments, QStringLiteral("--option"), &optionOk);
    const bool readBack = !takeFlag(arguments, QStringLiteral("--no-read-back"));
    // -1 marks an unknown option. Empty text takes the default, and a word not in kOptions stays
    // -1 and leads to the usage message; "--option fw" is one example.
    int option = -1;
    if (optionText.isEmpty())
        option = UpdateOption::FirmwareAndConfiguration;
    for (const OptionName &known : kOptions) {
        if (optionText == QLatin1String(known.name))
            option = known.option;
    }
    if (!ipOk || !optionOk || ip.isEmpty() || option < 0 || arguments.size() != 1 ||
        arguments.first().startsWith(QLatin1String("--"))) {
        printError(QString::fromLatin1(kUsage));
        return CliExit::Error;
    }
    const QString folder = resolveConfigFolder(arguments.first());
    if (folder.isEmpty())
        return CliExit::Error;
    Text_Table().Load_English_Texts();

    // Starts as NoReplyYet; Send_Ping sets the outcome that the branches below read.
    int ping_res = PingResult::NoReplyYet;
    QString error;
    const std::unique_ptr<EchoTransport> transport = services.echoTransport();
    if (!Send_Ping(ip, *transport, ping_res, services.clock(), &error)) {
        // A device that does not answer is a failed check rather than bad input, so it gets
        // CheckFailed.
        if (ping_res == PingResult::NotAnswered) {
            printError(textAt(kDeviceNotFound));
            return CliExit::CheckFailed;
        }
        quint32 address = 0;
        const bool wellFormed = parseDeviceAddress(ip, address);
        // The ping's error detail is appended only for a well-formed address with a non-empty
        // error; otherwise only the check-address text is printed.
        printError(wellFormed && !error.isEmpty()
                       ? QStringLiteral("%1 (%2)").arg(textAt(kCheckIpAddress), error)
                       : textAt(kCheckIpAddress));
        return CliExit::Error;
    }

    BankImages images;
    // The images are built before any file is touched, so a broken configuration fails with
    // nothing written.
    if (!services.buildBanks(folder, images, &error)) {
        printError(error);
        return CliExit::Error;
    }
    const AppState &state = appState();
    const NetFlasherRequest request = makeNetFlasherRequest(ip, option, readBack, state.Dir_Master, folder);
    QByteArray parameters;
    if (!netFlasherFileBytes(request, parameters, &error)) {
        printError(error);
        return CliExit::Error;
    }

    // Every file is written whole under a temporary name first; only when all three could be written
    // do they replace the previous ones.
    StagedFile parameterFile(
        QDir::toNativeSeparators(QDir(state.Dir_Exe).filePath(UpdateFiles::ParameterFileName)));
    BankPairWrite banks(folder);
    // Short-circuit order: write the parameter file under its temporary name, stage both banks,
    // commit the banks, then commit the parameter file last. The first failure stops the chain.
    if (!parameterFile.write(parameters, &error) || !banks.stage(images.bank1, images.bank2, &error) ||
        !banks.commit(&error) || !parameterFile.commit(&error)) {
        printError(error);
        return CliExit::Error;
    }

    UpdaterHandover handover;
    handover.parameterFile = parameterFile.path();
    // updaterProgramPath chooses the program from the executable's folder and the installed
    // folder.
    handover.program = updaterProgramPath(state.Dir_Exe, services.installedFolder);
    handover.run = runUpdater(handover.program, state.Dir_Exe);
    if (!handover.run.started) {
        printError(QStringLiteral("%1: cannot start: %2").arg(handover.program, handover.run.error));
        return CliExit::Error;
    }
    if (!handover.run.finished) {
        printError(QStringLiteral("%1: still running after %2 s; stopped waiting")
                       .arg(handover.program)
                       .arg(startProgramTimeLimitMs() / 1000));
        return CliExit::Error;
    }
    // An updater that started and finished but ended non-zero is a failed check, unlike one that
    // could not start.
    if (handover.run.exitCode != 0) {
        printError(
            QStringLiteral("%1: ended with exit code %2").arg(handover.program).arg(handover.run.exitCode));
        return CliExit::CheckFailed;
    }
    printOut(QStringLiteral("%1: ended with exit code 0").arg(handover.program));
    return CliExit::Success;
}

int runUpdateJob(const QStringList &arguments)
{
    return runUpdateJobWith(arguments, UpdateJobServices::standard());
}
