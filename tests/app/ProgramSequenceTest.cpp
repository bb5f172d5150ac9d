// The order of start-up and shut-down, with every step recorded.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ProgramSequence.h"
#include "calc/NumberText.h"
#include "errors/Exception.h"
#include "tests/calc/DecimalMarkScope.h"

namespace quorvel {
namespace {

// Elsewhere than on x86 there is no x87 to set, and nothing to see: 0.
std::uint16_t X87ControlWord() {
  std::uint16_t control = 0;
#if defined(__i386__) || defined(__x86_64__)
  asm volatile("fnstcw %0" : "=m"(control));
#endif
  return control;
}

void LoadX87ControlWord([[maybe_unused]] std::uint16_t control) {
#if defined(__i386__) || defined(__x86_64__)
  asm volatile("fldcw %0" ::"m"(control));
#endif
}

struct Recorder {
  // RunProgram loads the environment's decimal mark: the mark from before
  // comes back when the recorder goes, for the tests after it.
  const test::DecimalMarkScope keptMark{DecimalMark};
  std::vector<std::string> steps;
  bool comSucceeds = true;
  bool buildFails = false;
  std::optional<int> commandLineExit;  // what reading the command line ends the program with
  char decimalMarkSeenByApplication = 0;
  std::uint16_t controlWordSeenByApplication = 0;

  ProgramSteps Steps() {
    return ProgramSteps{.CreateApplication =
                            [this] {
                              decimalMarkSeenByApplication = DecimalMark;
                              controlWordSeenByApplication = X87ControlWord();
                              steps.push_back("application");
                            },
                        .ReadCommandLine =
                            [this] {
                              steps.push_back("command line");
                              return commandLineExit;
                            },
                        .InitialiseCom =
                            [this] {
                              steps.push_back("CoInitialize");
                              return comSucceeds;
                            },
                        .CreateMainWindow =
                            [this] {
                              steps.push_back("build window");
                              if (buildFails) throw EReadError("No field of its kind for component 'Label99'");
                            },
                        .RunMessageLoop = [this] { steps.push_back("message loop"); },
                        .DestroyMainWindow = [this] { steps.push_back("destroy window"); },
                        .UninitialiseCom = [this] { steps.push_back("CoUninitialize"); },
                        .DestroyApplication = [this] { steps.push_back("free application"); },
                        .ShowApplicationError =
                            [this](const std::exception& error) {
                              steps.push_back(std::string("Application Error: ") + error.what());
                            }};
  }
};

TEST(RunProgram, NormalRunStartsAndEndsInOrder) {
  Recorder recorder;
  EXPECT_EQ(RunProgram(recorder.Steps()), 0);
  EXPECT_EQ(recorder.steps,
            (std::vector<std::string>{"application", "command line", "CoInitialize", "build window", "message loop",
                                      "destroy window", "CoUninitialize", "free application"}));
}

// A wrong command line, or one that asks for no window: nothing but the
// application object was made, and only it is freed.
TEST(RunProgram, ACommandLineThatEndsTheProgramEndsItRightThere) {
  Recorder recorder;
  recorder.commandLineExit = 2;
  EXPECT_EQ(RunProgram(recorder.Steps()), 2);
  EXPECT_EQ(recorder.steps, (std::vector<std::string>{"application", "command line", "free application"}));
}

TEST(RunProgram, ComIsNotUninitialisedWhenItNeverStarted) {
  Recorder recorder;
  recorder.comSucceeds = false;
  EXPECT_EQ(RunProgram(recorder.Steps()), 0);
  EXPECT_EQ(recorder.steps, (std::vector<std::string>{"application", "command line", "CoInitialize", "build window",
                                                      "message loop", "destroy window", "free application"}));
}

TEST(RunProgram, AFailedBuildShowsTheErrorStillShutsDownAndEndsWithOne) {
  Recorder recorder;
  recorder.buildFails = true;
  EXPECT_EQ(RunProgram(recorder.Steps()), 1);
  EXPECT_EQ(recorder.steps, (std::vector<std::string>{"application", "command line", "CoInitialize", "build window",
                                                      "Application Error: No field of its kind for component 'Label99'",
                                                      "destroy window", "CoUninitialize", "free application"}));
}

TEST(RunProgram, DecimalMarkAndFloatingPointAreSetBeforeTheApplicationExists) {
  Recorder recorder;
  const test::DecimalMarkScope stale('#');  // LoadDecimalMark must have replaced it
  const std::uint16_t saved = X87ControlWord();
  LoadX87ControlWord(0x0C7F);  // single precision, toward zero
  RunProgram(recorder.Steps());
  LoadX87ControlWord(saved);
  EXPECT_NE(recorder.decimalMarkSeenByApplication, '#');
#if defined(__i386__) || defined(__x86_64__)
  EXPECT_EQ(recorder.controlWordSeenByApplication, 0x037F);  // masked, 64-bit, to nearest
#endif
}

}  // namespace
}  // namespace quorvel
