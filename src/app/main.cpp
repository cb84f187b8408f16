// Entry: application object, main window, message loop.
#include "core/AppInfo.h"
#include "ui/FormRegistry.h"
#include "core/SafeCall.h"
#include "app/ZuCuangKou.h"
#include "data/StopSignals.h"
#include "data/SuJuMuKuai.h"
#include "ui/UiHelpers.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {

constexpr qint64 kErrUncaught = ErrNo::kUncaught;

// Last line of defence: an exception that got past every handler is logged, not fatal.
class TOravelApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        bool result = false;
        SafeCall(kErrUncaught, [&] { result = QApplication::notify(receiver, event); });
        return result;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    // without TZ the C library looks at /etc/localtime again for every local time it converts
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", ":/etc/localtime");
    TOravelApplication app(argc, argv);
    if (!SetUpApplication(kMainCaption)) qWarning("Qt's Chinese texts (qtbase_zh_CN.qm) not found");
    SetAppInfo(QCoreApplication::applicationDirPath());

    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(ProgramIconImage(64))));

    RegisterProgramForms();
    TFrmZuCuangKou w;
    TDm1 dm;
    // a logout or shutdown closes the program as 退出系统 does
    WatchStopSignals([&w] { w.CloseOnSignal(); });
    // without a window manager "maximised" means nothing: fill the screen ourselves
    if (QScreen* screen = QGuiApplication::primaryScreen()) w.setGeometry(screen->availableGeometry());
    w.showMaximized();
    return app.exec();
}
