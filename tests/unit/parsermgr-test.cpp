// The parser manager: kinds by name with and without the options that
// enable them, one parser object per kind, and the default reading.
#include <gtest/gtest.h>

#include <string>

#include "command/parser-zentar.h"
#include "language/language.h"
#include "managers/parsermgr.h"
#include "support/board-root.h"
#include "support/language-hook.h"
#include "support/recording-bus.h"
#include "utility/option.h"

namespace {

class ParserMgr : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem"));
        // The tests take the missing-text marker from cLanguage, so the tables are in place before
        // each body runs.
        cLanguageTestHook::PutBuiltTables();
    }
    void TearDown() override
    {
        // Options set by a test live in a shared instance and would otherwise enable kinds in the
        // next test.
        cCommand::DeleteInstance();
        cOption::DeleteInstance();
    }

    cBoardRoot m_board;
};

// The test also looks at the port after this one, so both numbers must be valid ports.
constexpr int kParserPort = 6;

} // namespace

TEST_F(ParserMgr, SelectionByName)
{
    // Case and line ends are ignored, and PACE alone or in brackets is enough for the GE kind.
    // Without its option "scpige" is refused; it does not fall back to plain SCPI. A refused name
    // leaves the port native.
    const struct {
        bool scpiGe;
        bool dquartz;
        const char* name;
        bool selected;
        int kind;
    } cases[] = {
        {false, false, "", true, KIND_ZENTAR},
        {false, false, "zentar\r\n", true, KIND_ZENTAR},
        {false, false, "SCPI", true, KIND_SCPI},
        {true, false, "SCPI", true, KIND_SCPI},
        {false, false, "tovo", true, KIND_SCPI},
        {true, false, "scpige\r\n", true, KIND_SCPI_GE},
        {false, false, "scpige\r\n", false, KIND_ZENTAR},
        {true, false, "SCPI GE", true, KIND_SCPI_GE},
        {true, false, "PACE", true, KIND_SCPI_GE},
        {true, false, "(PACE)", true, KIND_SCPI_GE},
        {false, false, "PACE", false, KIND_ZENTAR},
        {false, true, "RWS", true, KIND_DQUARTZ},
        {false, false, "RWS6400", false, KIND_ZENTAR},
        // A reserved kind's name (the missing-text marker) is never enabled.
        {false, false, nullptr, false, KIND_ZENTAR},
        {false, false, "1", false, KIND_ZENTAR},
    };
    for (const auto& c : cases) {
        cOption* options = cOption::GetInstance();
        // The options instance outlives the row, so the previous row's options must go first.
        options->ClearAll();
        if (c.scpiGe)
            options->Set(OPTION_SCPI_GE);
        if (c.dquartz)
            options->Set(OPTION_DQUARTZ);
        // A new manager per row starts with native ports, so a kind chosen by an earlier row
        // cannot pass as this row's result.
        cParserMgr manager;
        // A null name stands for the marker, which is fetched at run time; building a string from
        // the null pointer would be undefined.
        const std::string name = c.name ? c.name : cLanguage::EnglishText(-1);
        EXPECT_EQ(manager.SetParser(name, kParserPort), c.selected) << name;
        EXPECT_EQ(manager.GetKind(kParserPort), c.kind) << name;
        EXPECT_EQ(manager.GetKind(kParserPort + 1), KIND_ZENTAR) << name;
    }
}

TEST_F(ParserMgr, NamesAndParsers)
{
    cParserMgr manager;
    EXPECT_EQ(manager.KindName(KIND_ZENTAR), "Zentar");
    EXPECT_EQ(manager.KindName(KIND_SCPI), "SCPI TOVO");
    EXPECT_EQ(manager.KindName(KIND_SCPI_GE), "SCPI GE");
    EXPECT_EQ(cParserMgr::LongKindName(), "SCPI GE (PACE)");
    const std::string marker = cLanguage::EnglishText(-1);
    EXPECT_EQ(manager.KindName(5), marker);
    EXPECT_EQ(manager.KindName(200), marker);

    // Every port starts native; ports of one kind share the object; the
    // reserved kinds are served by the native parser.
    cParser* native = manager.ParserOf(4);
    EXPECT_NE(dynamic_cast<cZentarParser*>(native), nullptr);
    EXPECT_EQ(manager.ParserOf(2), native);
    // The 5 here is a kind, while the 5 given to SetParser below is a port.
    EXPECT_EQ(manager.CreateParser(5), native);
    ASSERT_TRUE(manager.SetParser("SCPI", 4));
    ASSERT_TRUE(manager.SetParser("SCPI", 5));
    EXPECT_NE(manager.ParserOf(4), native);
    EXPECT_EQ(manager.ParserOf(4), manager.ParserOf(5));
    EXPECT_EQ(manager.PortKindName(4), "SCPI TOVO");
}

TEST_F(ParserMgr, TheDefaultReadingComesFromTheParserOfTheSource)
{
    cRecordingBus bus;
    bus.Answer(QRY_STD, "12.5");
    cParserMgr manager;
    cMessage message;
    message.SetSource(SOURCE_GPIB);
    // No SetParser call came before, so the GPIB source still has the native parser, whose default
    // reading is QRY_STD in FORMAT_EXP_5.
    const cResponse* reading = cCommand::Instance()->Execute(QRY_DEFAULT, message);
    EXPECT_EQ(reading->GetText(), "12.5");
    ASSERT_EQ(bus.CallsOf(QRY_STD).size(), 1u);
    EXPECT_EQ(bus.CallsOf(QRY_STD)[0].GetNumericFormat(), FORMAT_EXP_5);
}
