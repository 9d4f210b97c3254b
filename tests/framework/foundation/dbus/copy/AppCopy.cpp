// A copy of an application of the maker, for the detector's tests across processes:
//   AppCopy running <bundle identifier>  listens, prints "listening", then "heard" and ends
//                                        when a later copy announces itself;
//   AppCopy later <bundle identifier>    prints "alone" and ends with 3 when no other copy
//                                        runs, else announces itself, prints "announced" and
//                                        quits (0).
#include "framework/foundation/AnotherAppInstanceDetector.h"
#include "platform/Bundle.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    platform::Bundle bundle = platform::Bundle::main();
    bundle.identifier = arguments.at(2);
    platform::Bundle::setMainForTesting(bundle);

    QTextStream out(stdout);
    AnotherAppInstanceDetector::Configuration configuration;
    configuration.busTimeout = std::chrono::seconds(10);
    AnotherAppInstanceDetector detector(configuration);
    if (arguments.at(1) == QStringLiteral("running")) {
        detector.setOnReceiveLaunchNotification([&out] {
            out << "heard" << Qt::endl;
            QCoreApplication::exit(0);
        });
        out << "listening" << Qt::endl;
        return QCoreApplication::exec();
    }
    if (!detector.detect()) {
        out << "alone" << Qt::endl;
        return 3;
    }
    detector.detectAndSendNotificationIfLaunched(std::nullopt, QString());
    out << "announced" << Qt::endl;
    // The detector asked the application to quit.
    return QCoreApplication::exec();
}
