// Saves, restores, clears and calibrations that a module does not take, in
// the hosted program with simulated modules on A (addressed family) and B
// (keyword family): refused, or never acknowledged. Each screen shows its
// failure, a host's save fails alike, and the error list holds the
// module's one record of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/probed-instrument.h"
#include "support/wait.h"

namespace {

class E2eModuleWrites : public ProbedInstrument {
protected:
    // A text at the dialog level (the prompt's or the information box's).
    bool ShowsAtLevel3(const std::string& text)
    {
        return WaitForWindow([&](const sProbedWindow& w) {
            if (w.level != 3)
                return false;
            for (const std::string& shown : w.texts)
                if (shown == text)
                    return true;
            return false;
        });
    }
    std::string TextsAt3()
    {
        std::string texts;
        for (const sProbedWindow& w : Probe())
            if (w.level == 3)
                for (const std::string& text : w.texts)
                    texts += "[" + text + "]";
        return texts;
    }
};

} // namespace

TEST_F(E2eModuleWrites, AWriteTheModuleDidNotTakeIsNeverReportedDone)
{
    StartProgram();
    ASSERT_EQ(TcpReply("CALDISABLE OFF\r\nCALDISABLE?\r\n"), " NO\r\n");
    TakeErrors();
    // Channel B's reading as the one-point keypad takes it.
    char readingB[16];
    std::snprintf(readingB, sizeof readingB, "%.3f", std::atof(TcpReply("B?\r\n").c_str()));

    // Each case: its module's fault, the internal commands that lead to the
    // write (the last one), what the dialog level shows afterwards ("" for
    // only the command's answer) and the module's one record.
    struct sWriteCase {
        const char* label;
        eModule module;
        const char* fault;
        const char* end;
        std::vector<std::string> steps;
        std::string keys;  // typed on the keypad before the last step
        const char* outcome;
        const char* record;
    };
    const sWriteCase cases[] = {
        {"linearity save", MODULE_B, "refuse Invalid Data", "refuse off",
         {"CMD_APP_LINEARIZE", "--channel 1 CMD_APP_LINEARIZE_CHAN", "--param YES CMD_APP_LINEARIZE_DATA",
          "CMD_APP_LINEARIZE_SAVE"},
         "", "Unable to save\n linearity.\nCheck error", "4 Module write failed: linearity"},
        {"linearity restore", MODULE_B, "refuse Invalid Data", "refuse off",
         {"--channel 1 CMD_APP_LINEARIZE_CHAN", "CMD_APP_LINEARIZE_RESTORE", "CMD_APP_LINEARIZE_RESTORE_OK"},
         "", "Unable to restore\nfactory cal", "4 Module write failed: factory linearity load"},
        {"linearity clear", MODULE_B, "withhold-ack on", "withhold-ack off",
         {"--channel 1 CMD_APP_LINEARIZE_CHAN", "CMD_APP_LINEARIZE_CLEAR", "CMD_APP_LINEARIZE_CLEAR_OK"},
         "", "Unable to clear\nexisting linearity", "4 Module write failed: default linearity"},
        {"calibration data restore", MODULE_B, "withhold-ack on", "withhold-ack off",
         {"CMD_APP_CALDATA", "--channel 1 CMD_APP_CALDATA_CHAN", "CMD_APP_CALDATA_RESTORE",
          "CMD_APP_CALDATA_RESTORE_OK"},
         "", "Unable to restore\nfactory cal", "4 Module write failed: user calibration reset"},
        // The save prompt stays open.
        {"calibration data save", MODULE_A, "refuse Invalid Data", "refuse off",
         {"--channel 0 CMD_APP_CALDATA_CHAN", "CMD_APP_CALDATA_SAVE", "CMD_APP_CALDATA_SAVE_OK"}, "", "Save Cal Data?",
         "4 Module write failed: user calibration"},
        {"two-point save", MODULE_B, "refuse Invalid Data", "refuse off",
         {"CMD_APP_TWOPT", "--channel 1 CMD_APP_TWOPT_CHAN", "CMD_APP_TWOPT_SAVE", "CMD_APP_TWOPT_SAVE_OK"},
         "", "Save Cal Data?", "4 Module write failed: user calibration"},
        // The reference of a one-point zero, refused as one outside its window.
        {"one-point zero", MODULE_B, "refuse Invalid Data", "refuse off",
         {"CMD_APP_ONEPT", "--channel 1 CMD_APP_ONEPT_CHAN", "--index 5 CMD_APP_ONEPT_NUMERIC",
          "--index 5 CMD_APP_ONEPT_NUMERIC_EX"},
         readingB, "", "4 Module write failed: zero"},
    };
    for (const sWriteCase& c : cases) {
        cModuleSim& module = Module(c.module);
        for (size_t i = 0; i + 1 < c.steps.size(); ++i)
            ASSERT_NE(Exec(c.steps[i]).find("ok=1"), std::string::npos) << c.label << ": " << c.steps[i];
        if (!c.keys.empty()) {
            ASSERT_TRUE(m_program->Write(c.keys));
            ASSERT_TRUE(ShowsAtLevel3(c.keys)) << c.label << ": " << TextsAt3();
        }
        ASSERT_TRUE(module.Control(c.fault)) << c.label;
        const std::string answer = Exec(c.steps.back());
        // The linearity save runs on the seventh reading after its command.
        if (c.steps.back() != "CMD_APP_LINEARIZE_SAVE") {
            EXPECT_NE(answer.find("ok=0"), std::string::npos) << c.label << ": " << answer;
        }
        if (*c.outcome != '\0') {
            EXPECT_TRUE(ShowsAtLevel3(c.outcome)) << c.label << ": " << TextsAt3();
        }
        // A reading another module answered late while the instrument
        // waited on this write (a loaded machine slowed its simulator past
        // its time-out) is that reading's true record, not the write's: left
        // out when the module's transcript shows it.
        std::vector<std::string> errors;
        EXPECT_TRUE(WaitUntil([&] {
            const std::vector<std::string> taken = TakeErrorsButEarnedSilences();
            errors.insert(errors.end(), taken.begin(), taken.end());
            return !errors.empty();
        })) << c.label;
        EXPECT_EQ(errors, std::vector<std::string>{c.record}) << c.label;
        ASSERT_TRUE(module.Control(c.end)) << c.label;
    }

    // A host's saves fail alike, as its own error query tells: the module's
    // record, the one error (no failed command's beside it, which in the
    // native set's words would blame the calibration lock).
    struct sHostCase {
        eModule module;
        const char* fault;
        const char* end;
        const char* lines;
        std::vector<std::string> errors;
    };
    const sHostCase hostCases[] = {
        {MODULE_B, "refuse Invalid Data", "refuse off", "CHAN B\r\nSAVE_CAL\r\n",
         {" MODULE WRITE FAILED: USER CALIBRATION\r\n"}},
        {MODULE_B, "refuse Invalid Data", "refuse off", "CHAN B\r\nSAVE_LINEARITY\r\n",
         {" MODULE WRITE FAILED: LINEARITY\r\n"}},
        {MODULE_A, "withhold-ack on", "withhold-ack off", "CHAN A\r\nSAVE_CAL\r\n",
         {" MODULE WRITE FAILED: USER CALIBRATION\r\n"}},
    };
    // A reading the other module answered late meanwhile is left out as
    // above, once its transcript shows it.
    for (const sHostCase& c : hostCases) {
        const double since = TranscriptNow();
        ASSERT_TRUE(Module(c.module).Control(c.fault)) << c.lines;
        std::vector<std::string> queue;
        for (std::string error = TcpErrorAfter(c.lines); queue.size() < 5 && error != " NO ERROR OCCURRED\r\n";
             error = TcpReply("ERRORNO?\r\n"))
            queue.push_back(error);
        // A reply is marked E while more errors wait, a record left out
        // among them: the mark due there is compared as the blank of a last
        // one, any other as it came.
        std::vector<std::string> errors;
        for (size_t i = 0; i < queue.size(); ++i) {
            if (IsEarnedSilence(queue[i], since - 2.0))
                continue;
            std::string error = queue[i];
            if (i + 1 < queue.size() && !error.empty())
                error[0] = error[0] == 'E' ? ' ' : '?';
            errors.push_back(error);
        }
        EXPECT_EQ(errors, c.errors) << c.lines;
        ASSERT_TRUE(Module(c.module).Control(c.end)) << c.lines;
    }
}
