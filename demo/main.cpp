// TillvoxDemo: the demonstration program of the toolkit.
#include <exception>
#include <iostream>

#include "demo/TillvoxDemoApp.h"
#include "demo/uTillvoxDemo.h"
#include "localization/VkTranslation.h"

int main(int argc, char** argv) {
  // Before anything can show a message: the platform's texts in Portuguese.
  // A catalogue that cannot be applied ends start-up before the window.
  try {
    tillvox::ApplyEmbeddedTranslations();
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  tillvox::demo::TTillvoxDemoApp app(argc, argv);
  tillvox::demo::LoadQtTranslations(app);
  tillvox::demo::TForm1 form;
  form.show();
  return app.exec();
}
