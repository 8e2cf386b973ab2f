// Raw spooler jobs through a real, private cupsd: bytes and titles as the
// printer gets them, printer selection, and the spooler's failures.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "cli/Commands.h"
#include "core/Tillvox.h"
#include "devices/VkPrinterStream.h"
#include "platform/Errors.h"
#include "platform/Printers.h"
#include "support/CaptureStream.h"
#include "support/PrivateCups.h"
#include "support/SharedCups.h"

namespace tillvox {
namespace {

using namespace std::chrono_literals;
using test::AllByteValues;
using test::CaseQueue;
using test::ErrorOf;
using test::Hex;
using test::PrivateCups;
using test::SharedCups;

// Two raw queues of the case's own, Bobina-<case> and Cozinha-<case>, on the
// scheduler the program's cases share; other cases' queues come and go
// beside them, so a case finds its own by name.
class Spooler : public testing::Test {
 protected:
  void SetUp() override {
    cups_.AddRawQueue(bobina_);
    cups_.AddRawQueue(cozinha_);
    Printer().Refresh();  // this scheduler's queues, no selection left over
    Printer().SetPrinterIndex(-1);
  }
  void TearDown() override {
    cups_.Admin("lpadmin -x " + bobina_);
    cups_.Admin("lpadmin -x " + cozinha_);
  }

  // The last job's bytes and title as the printer got them.
  std::pair<std::string, std::string> LastJob() const {
    std::pair<std::string, std::string> job;
    EXPECT_TRUE(cups_.WaitForJob(Printer().JobId(), job.first, job.second))
        << "job " << Printer().JobId() << " never reached the printer";
    return job;
  }

  PrivateCups& cups_ = SharedCups();
  const std::string bobina_ = CaseQueue("Bobina");
  const std::string cozinha_ = CaseQueue("Cozinha");
};

// A scheduler of the case's own, with Bobina and Cozinha only: the list of
// printers and the system's default are the scheduler's whole state.
class SpoolerOfItsOwn : public testing::Test {
 protected:
  void SetUp() override {
    cups_.AddRawQueue("Bobina");
    cups_.AddRawQueue("Cozinha");
    Printer().Refresh();
    Printer().SetPrinterIndex(-1);
  }
  PrivateCups cups_;
};

TEST_F(SpoolerOfItsOwn, InstalledPrintersAreTheSchedulersQueues) {
  EXPECT_EQ(Printer().Printers(), (std::vector<std::string>{"Bobina", "Cozinha"}));
  EXPECT_EQ(Printer().PrinterIndex(), 0);  // no default printer: the first one
  cups_.Admin("lpadmin -d Cozinha");
  Printer().Refresh();
  EXPECT_EQ(Printer().PrinterIndex(), 1);  // the system's default printer
  std::ostringstream out, err;
  cli::ListDevices(out, cli::TListFormat::Tsv, &err);
  // The ports between depend on the machine.
  std::istringstream rows(out.str());
  std::string row, listed;
  while (std::getline(rows, row)) {
    if (row.find("\tserial") == std::string::npos && row.find("\tusb") == std::string::npos) {
      listed += row + "\n";
    }
  }
  EXPECT_EQ(listed, "<Arquivo>\tfile\nBobina\tprinter\nCozinha\tprinter\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(Spooler, JobBytesArriveUnchangedUnderTheFacadesTitle) {
  TTillvox printer;
  printer.DeviceName = bobina_;
  printer.Open();
  printer.Print("Olá", 1);
  printer.SendText(AllByteValues());
  printer.LineFeed(0);  // an empty write adds nothing
  printer.Close();
  const auto [bytes, title] = LastJob();
  EXPECT_EQ(Hex(bytes), Hex("\x4f\x6c\xe1\r\n" + AllByteValues()));
  EXPECT_EQ(title, "Impressão em bobina");
}

// The spooler's record of a job: its title and state.
std::pair<std::string, int> SpoolerJob(int id) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  std::pair<std::string, int> found{"", 0};
  for (int i = 0; i < count; ++i) {
    if (jobs[i].id == id) found = {jobs[i].title, jobs[i].state};
  }
  cupsFreeJobs(count, jobs);
  return found;
}

TEST_F(Spooler, EachOpenIsAJobOfItsOwnWithTheTitleInForce) {
  TTillvox printer;
  printer.DeviceName = bobina_;
  const std::pair<std::string, std::string> jobs[] = {
      {"Pedido 1", "primeiro"}, {"Pedido 2", ""}, {"Pedido 3", "terceiro"}};
  std::vector<int> ids;
  for (const auto& [title, text] : jobs) {
    printer.Title = title;
    printer.Open();
    if (!text.empty()) printer.SendText(text);  // the second job stays empty
    printer.Close();
    ids.push_back(Printer().JobId());
  }
  // Other cases' jobs may come between on the shared scheduler.
  EXPECT_GT(ids[1], ids[0]);
  EXPECT_GT(ids[2], ids[1]);
  for (size_t i : {0, 2}) {
    std::string bytes, title;
    ASSERT_TRUE(cups_.WaitForJob(ids[i], bytes, title)) << jobs[i].first;
    EXPECT_EQ(bytes, jobs[i].second);
    EXPECT_EQ(title, jobs[i].first);
  }
  // CUPS takes no empty document: the empty job is created and ended under
  // its title without one, and nothing reaches the printer.
  EXPECT_TRUE(test::WaitFor([&] { return SpoolerJob(ids[1]).second >= IPP_JSTATE_CANCELED; }));
  EXPECT_EQ(SpoolerJob(ids[1]).first, "Pedido 2");
  EXPECT_FALSE(cups_.JobCaptured(ids[1]));
}

TEST_F(Spooler, InstalledPrinterNamedInOtherLetterCaseIsFound) {
  TTillvox printer;
  std::string otherCase = cozinha_;
  for (char& c : otherCase) {
    const auto u = static_cast<unsigned char>(c);
    c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
  }
  printer.DeviceName = otherCase;  // "cOZINHA-iNSTALLED..."
  printer.Open();
  EXPECT_EQ(Printer().PrinterIndex(), Printer().IndexOfPrinter(cozinha_));
  printer.SendText("comanda");
  printer.Close();
  EXPECT_EQ(LastJob().first, "comanda");
}

TEST_F(Spooler, CloseRestoresTheSelectionOnlyWhereOpenChangedIt) {
  const int32_t bobina = Printer().IndexOfPrinter(bobina_);
  const int32_t cozinha = Printer().IndexOfPrinter(cozinha_);
  Printer().SetPrinterIndex(cozinha);
  TTillvox printer;
  printer.DeviceName = bobina_;
  printer.Open();
  EXPECT_EQ(Printer().PrinterIndex(), bobina);
  EXPECT_THROW(Printer().SetPrinterIndex(cozinha), EPrinter);  // printing
  printer.Close();
  EXPECT_EQ(Printer().PrinterIndex(), cozinha);

  // A driver that never opened releases nothing and selects nothing.
  Printer().SetPrinterIndex(bobina);
  TTillvox idle;
  idle.Close();
  EXPECT_EQ(Printer().PrinterIndex(), bobina);
  // A serial device leaves the selection alone too.
  test::TempDir dir;
  idle.DeviceName = dir / "arquivo.prn";
  idle.Open();
  idle.Close();
  EXPECT_EQ(Printer().PrinterIndex(), bobina);
}

TEST_F(Spooler, PausedQueueHoldsTheJobUntilResumed) {
  cups_.Admin("cupsdisable " + cozinha_);
  TTillvox printer;
  printer.DeviceName = cozinha_;
  printer.Open();
  printer.SendText("guardado");
  printer.Close();
  const int id = Printer().JobId();
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(cups_.JobCaptured(id)) << "a paused queue printed";
  cups_.Admin("cupsenable " + cozinha_);
  EXPECT_EQ(LastJob().first, "guardado");
}

TEST_F(Spooler, QueueThatRejectsJobsAndQueueRemovedFailDistinctly) {
  TTillvox printer;
  printer.DeviceName = cozinha_;
  const int32_t bobina = Printer().IndexOfPrinter(bobina_);
  Printer().SetPrinterIndex(bobina);

  cups_.Admin("cupsreject " + cozinha_);
  EXPECT_EQ(ErrorOf<EPrinter>([&] { printer.Open(); }),
            "Printer \"" + cozinha_ +
                "\" refused the job: it is set not to accept jobs (cupsaccept lets it "
                "accept them again)");
  EXPECT_FALSE(printer.Driver().IsOpen());
  EXPECT_EQ(Printer().PrinterIndex(), Printer().IndexOfPrinter(cozinha_));  // selected by the
                                                                            // failed Open ...
  printer.Close();
  EXPECT_EQ(Printer().PrinterIndex(), bobina);  // ... and put back by Close
  cups_.Admin("cupsaccept " + cozinha_);

  // Removed after the list was read.
  cups_.Admin("lpadmin -x " + cozinha_);
  EXPECT_EQ(ErrorOf<EPrinter>([&] { printer.Open(); }),
            "Printer \"" + cozinha_ + "\" is not installed: the spooler does not know it");
  printer.Close();
  cups_.AddRawQueue(cozinha_);
}

TEST_F(Spooler, PrinterObjectRulesHold) {
  TPrinter& p = Printer();
  const auto count = static_cast<int32_t>(p.Printers().size());
  EXPECT_EQ(ErrorOf<EPrinter>([&] { p.SetPrinterIndex(count); }), "Printer index out of range!");
  EXPECT_EQ(ErrorOf<EPrinter>([&] { p.SetPrinterIndex(-2); }), "Printer index out of range!");
  p.SetPrinterIndex(p.IndexOfPrinter(bobina_));
  {
    TVkPrinterStream stream(p, "Regras");
    EXPECT_TRUE(p.RawMode());
    char buf[4];
    EXPECT_EQ(ErrorOf<EStreamError>([&] { stream.Read(buf, 4); }),
              "Reading from TVkPrinterStream is not supported");
    EXPECT_EQ(ErrorOf<EPrinter>([&] { p.BeginDoc(); }), "Printer is printing");
    EXPECT_EQ(ErrorOf<EPrinter>([&] { p.SetRawMode(false); }), "Printer is printing");
    EXPECT_EQ(ErrorOf<EPrinter>([&] { p.Refresh(); }), "Printer is printing");
    EXPECT_EQ(stream.Write("ab", 2), 2);
  }  // the destructor ends the job
  EXPECT_EQ(LastJob().first, "ab");
  p.SetRawMode(false);
  EXPECT_EQ(ErrorOf<EPrinter>([&] { p.Write("x", 1); }), "Printer is not in Raw Mode");
  p.SetRawMode(true);
  EXPECT_EQ(ErrorOf<EPrinter>([&] { p.Write("x", 1); }), "Printer handle not defined");
}

TEST_F(Spooler, RunCommandPrintsAScriptIntoAQueue) {
  const std::string script = testing::TempDir() + "/spooler-job.txt";
  test::WriteFile(script, "Print \"Olá\" 1\nSendBytes \"27,64\"\n");
  std::string output;
  std::string lower = bobina_;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const int code = test::Shell(std::string(TILLVOX_BINARY_DIR "/bin/tillvox run --device ") +
                                   lower + " --title \"Roteiro\" " + script,
                               &output);
  EXPECT_EQ(code, 0) << output;
  // Another process's job: the newest capture is the one.
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, bobina_.c_str(), 0, CUPS_WHICHJOBS_ALL);
  int newest = 0;
  for (int i = 0; i < count; ++i) newest = std::max(newest, jobs[i].id);
  cupsFreeJobs(count, jobs);
  std::string bytes, title;
  ASSERT_TRUE(cups_.WaitForJob(newest, bytes, title));
  EXPECT_EQ(Hex(bytes), "4f 6c e1 0d 0a 1b 40");
  EXPECT_EQ(title, "Roteiro");
}

// A scheduler of each test's own, which the test stops.
class SpoolerDown : public testing::Test {
 protected:
  void SetUp() override {
    cups_ = std::make_unique<PrivateCups>();
    cups_->AddRawQueue("Fila");
    Printer().Refresh();
    Printer().SetPrinterIndex(-1);
  }
  std::unique_ptr<PrivateCups> cups_;
};

TEST_F(SpoolerDown, StoppedServerIsNotMistakenForAMissingPrinter) {
  TTillvox printer;
  printer.DeviceName = "Fila";
  ASSERT_EQ(Printer().IndexOfPrinter("Fila"), 0);  // the list was read while it ran
  cups_->Stop();
  const std::string message = ErrorOf<EPrinter>([&] { printer.Open(); });
  const std::string prefix = "The print server \"" + cups_->Socket() + "\" is not available: ";
  EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
  EXPECT_GT(message.size(), prefix.size()) << "no reason given";
  printer.Close();
}

TEST_F(SpoolerDown, JobThatNeverReachesThePrinterFailsInsteadOfVanishing) {
  TTillvox printer;
  printer.DeviceName = "Fila";
  printer.Open();
  printer.SendText("começo");
  cups_->Stop();
  const std::string message = ErrorOf<EPrinter>([&] {
    printer.SendText("resto do recibo");
    printer.Close();
  });
  EXPECT_EQ(message.rfind("The print job on \"Fila\" failed: ", 0), 0u) << message;
  EXPECT_FALSE(printer.Driver().IsOpen());
  EXPECT_FALSE(Printer().Printing());
}

TEST_F(SpoolerDown, NoPrintersDefined) {
  cups_->Admin("lpadmin -x Fila");
  Printer().Refresh();
  EXPECT_EQ(Printer().PrinterIndex(), -1);
  EXPECT_EQ(ErrorOf<EPrinter>([&] { Printer().SetPrinterIndex(0); }), "No printers defined!");
  EXPECT_EQ(ErrorOf<EPrinter>([&] { Printer().BeginDoc(); }), "No printers defined!");
  cups_->AddRawQueue("Fila");
}

}  // namespace
}  // namespace tillvox
