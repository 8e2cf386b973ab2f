// The application object of TillvoxDemo and its start-up steps.
#pragma once

#include <QApplication>
#include <QString>

namespace tillvox::demo {

// The application with the program's one handler of uncaught failures: a
// failure that still reaches the event loop goes to the standard error box
// (OK carries on, Abort ends the program) instead of through Qt.
class TTillvoxDemoApp : public QApplication {
  Q_OBJECT

 public:
  TTillvoxDemoApp(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Loads Qt's own Brazilian Portuguese texts (qtbase_pt_BR.qm) from the
// folder, by default Qt's translations folder, so that Qt's built-in texts
// read Portuguese too. A missing file is not an error: Qt's texts stay
// English. Returns whether they were loaded.
bool LoadQtTranslations(QCoreApplication& app, const QString& folder = QString());

}  // namespace tillvox::demo
