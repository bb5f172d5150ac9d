// The hidden button's action inside the real window, with a real driver
// library: which box shows which text, and that the window hands its camera
// back before the program shuts COM down.

#include <dlfcn.h>
#include <sys/stat.h>

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BoxWatcher.h"
#include "app/qt/TApplication.h"
#include "app/qt/fQuorvel.h"
#include "camera/APOGEELib_TLB.h"
#include "platform/com/ComTesting.h"
#include "tests/BuildTreePaths.h"
#include "tests/camera/FakeDriverControl.h"

namespace {

const QString kTitle = QStringLiteral("Camerabuttontests");

// A driver folder of the test's own, with the fake driver installed as the
// camera's class when asked.
class DriverFolder {
 public:
  explicit DriverFolder(bool withDriver) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-window-drivers-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    quorvel::com::SetDriverDirectoryForTesting(path_);
    if (!withDriver) return;
    const std::string file = path_ + '/' + quorvel::com::DriverFileName(quorvel::CLSID_Camera);
    std::filesystem::copy_file(kFakeDriverPath, file);
    chmod(file.c_str(), 0755);
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    control_ = reinterpret_cast<FakeDriverControl* (*)()>(dlsym(handle_, kFakeDriverControlSymbol))();
  }
  ~DriverFolder() {
    if (handle_ != nullptr) dlclose(handle_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FakeDriverControl& Control() { return *control_; }

 private:
  std::string path_;
  void* handle_ = nullptr;
  FakeDriverControl* control_ = nullptr;
};

}  // namespace

class CameraButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QCOMPARE(CoInitialize(nullptr), S_OK); }
  void cleanup() { CoUninitialize(); }

  void anUnregisteredDriverGoesToTheErrorBox() {
    DriverFolder folder(false);
    auto form = std::make_unique<TForm1>();
    BoxWatcher watcher;
    form->Button2->click();  // as its click event would, through the window's guard
    QCOMPARE(watcher.Seen().size(), std::size_t{1});
    const BoxWatcher::Box& box = watcher.Seen().front();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.caption, kTitle);
    QCOMPARE(box.text, QStringLiteral("Class not registered."));
  }

  void aFailedSetupGoesToThePlainDialogAsItIs() {
    const std::vector<BoxWatcher::Box> boxes = BoxesOfAFailedSetup(u"Camera not found.\r\n");
    QCOMPARE(boxes.size(), std::size_t{1});
    const BoxWatcher::Box& box = boxes.front();
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.caption, kTitle);
    QCOMPARE(box.text, QStringLiteral("Camera not found"));
    QCOMPARE(box.buttonCount, 1);
    QVERIFY(box.okIsTheButton);
  }

  // A driver's description is shown and read out as its characters, markup
  // and all.
  void aDriversMarkupIsShownAsItsCharacters() {
    const QString markup = QStringLiteral("Shutter <font color=#ff0000>jammed</font> &amp; <b>stuck");
    const std::vector<BoxWatcher::Box> boxes = BoxesOfAFailedSetup(markup.toStdU16String());
    QCOMPARE(boxes.size(), std::size_t{1});
    const BoxWatcher::Box& box = boxes.front();
    QCOMPARE(box.text, markup);
    QCOMPARE(box.readAs, markup);
  }

  void theWindowReleasesItsCameraWhenDestroyed() {
    DriverFolder folder(true);
    auto form = std::make_unique<TForm1>();
    BoxWatcher watcher;
    form->Button2->click();  // as its click event would, through the window's guard
    QVERIFY(watcher.Seen().empty());
    QCOMPARE(folder.Control().liveObjects, 1);  // kept by the window after a successful set-up
    form.reset();
    QCOMPARE(folder.Control().liveObjects, 0);  // gone with the window, while COM is still up
  }

 private:
  // The boxes the hidden button brings up when the driver's set-up call fails
  // and leaves `description` as its error information.
  static std::vector<BoxWatcher::Box> BoxesOfAFailedSetup(const std::u16string& description) {
    DriverFolder folder(true);
    folder.Control().script.setupResult = static_cast<HRESULT>(0x80040200u);
    folder.Control().script.leavesErrorInfo = true;
    folder.Control().script.description = description;
    auto form = std::make_unique<TForm1>();
    BoxWatcher watcher;
    form->Button2->click();  // as its click event would, through the window's guard
    return watcher.Seen();
  }
};

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  CameraButtonTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "CameraButtonTest.moc"
