#include "demo/TillvoxDemoApp.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

#include "controls/VkErrorBox.h"

namespace tillvox::demo {

TTillvoxDemoApp::TTillvoxDemoApp(int& argc, char** argv) : QApplication(argc, argv) {}

bool TTillvoxDemoApp::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException(std::current_exception());
    return false;
  }
}

bool LoadQtTranslations(QCoreApplication& app, const QString& folder) {
  auto* translator = new QTranslator(&app);
  const QString dir =
      folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), "qtbase", "_", dir)) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace tillvox::demo
