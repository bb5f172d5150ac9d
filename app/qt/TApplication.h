#pragma once
// The application object: owns the event loop, knows the title every error box
// carries, and reloads the decimal mark when the user's regional settings
// change.

#include <QApplication>
#include <QString>

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // Made once from the executable's file name; never changes.
  const QString& Title() const { return title_; }

 protected:
  bool event(QEvent* event) override;

 private:
  QString title_;
};

// The one application object, while it exists.
extern TApplication* Application;

// The caption of the program's boxes: the application's title, or nothing
// when there is no application object.
QString TitleOfApplication();
