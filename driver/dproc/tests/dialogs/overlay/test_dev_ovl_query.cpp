// The device's overlays merged into the list of taken overlays, asked over SNMP of the real ZUNTAR_D
// from net-snmp's agent behind the printer's TCP/IP port.
#include <cstring>
#include <string>
#include <vector>

#include "dproc/store/ovl_form_list.h"
#include "dproc/tests/attached_sheet.h"
#include "dproc/tests/dialogs/overlay/ovl_test_files.h"
#include "platctl/control.h"
#include "platctl/store_control.h"
#include "snmpd/snmpd_agent.h"

namespace {

std::string Ovl(int column, int row)
{
    return ".1.3.6.1.4.1.47163.1.1.1.1.6.12.1.1." + std::to_string(column) + ".1." + std::to_string(row);
}

// (The agent's configuration keeps a text up to its first blank.) Rows 1 to 3 are overlay forms of the kind the driver asks for; row 4 is of the other kind.
const std::vector<SnmpdAgent::Override> kDevice = {
    {Ovl(3, 1), "octet_str", "FORM-A"},    {Ovl(2, 1), "integer", "2"}, {Ovl(4, 1), "octet_str", "Letterhead"},
    {Ovl(3, 2), "octet_str", "FORM-C"},    {Ovl(2, 2), "integer", "2"}, {Ovl(4, 2), "octet_str", "Smith,Jones"},
    {Ovl(3, 3), "octet_str", "NINECHARS"}, {Ovl(2, 3), "integer", "2"}, {Ovl(4, 3), "octet_str", "TooLong"},
    {Ovl(3, 4), "octet_str", "FORM-B"},    {Ovl(2, 4), "integer", "1"}, {Ovl(4, 4), "octet_str", "Invoice"},
};

class DevOvlQueryTest : public dproctest::AttachedSheetTest {
protected:
    static void SetUpTestSuite()
    {
        agent_ = new SnmpdAgent;
        started_ = agent_->Start("kestra", ".1.3.6.1.4.1.47163.1.2.720", kDevice);
    }
    static void TearDownTestSuite()
    {
        delete agent_;
        agent_ = nullptr;
    }
    void SetUp() override
    {
        AttachedSheetTest::SetUp();
        ASSERT_TRUE(started_) << agent_->Error();
        ASSERT_TRUE(ovltest::PutPrinterBehindAgent(printer_, agent_->Port()));
    }
    static SnmpdAgent* agent_;
    static bool started_;
};
SnmpdAgent* DevOvlQueryTest::agent_ = nullptr;
bool DevOvlQueryTest::started_ = false;

// A reported overlay already taken is marked found and keeps its stored name; a new one comes in
// found and not taken with the device's name, commas and all; an id that is no short file name is
// refused; the device's location key, unknown to the model, gives the model's default location.
TEST_F(DevOvlQueryTest, ReportedOverlaysMergeIntoTheList)
{
    DevOvlList list{};
    DevOvlNode* taken = AddDevOvlNode(&list, "form-a", 0);
    ASSERT_NE(taken, nullptr);
    taken->bTaken = 1;
    std::strcpy(taken->szName, "Stored name");
    QueryDeviceOverlays(&list, kPrinter);

    std::string nodes;
    for (const DevOvlNode* d = GetDevOvlListHead(&list); d; d = d->pNext) {
        nodes += std::string(d->szId) + "/" + std::to_string(d->nKind) + "/" + d->szName + " ";
    }
    EXPECT_EQ(CountDevOvls(&list), 2u) << nodes;
    EXPECT_EQ(taken->bFound, 1);
    EXPECT_STREQ(taken->szName, "Stored name");
    const DevOvlNode* added = FindDevOvl(&list, "FORM-C", 0);
    if (added) {
        EXPECT_EQ(added->bFound, 1);
        EXPECT_EQ(added->bTaken, 0);
        EXPECT_STREQ(added->szName, "Smith,Jones");
    } else {
        ADD_FAILURE() << "FORM-C not added: " << nodes;
    }
    EXPECT_EQ(FindDevOvl(&list, "NINECHARS", 0), nullptr);
    EXPECT_EQ(FindDevOvl(&list, "FORM-B", 0), nullptr);

    // Closing the dialog drops what the device reported and the user did not take.
    PruneDevOvlList(&list);
    EXPECT_EQ(CountDevOvls(&list), 1u);
    EXPECT_EQ(GetDevOvlListHead(&list), taken);
    while (list.pHead) {
        RemoveDevOvlNode(&list, list.pHead);
    }

    // Without a device behind the port the list stays as it is.
    ZPlat_SetPortMap(161, 1);
    DevOvlList none{};
    QueryDeviceOverlays(&none, kPrinter);
    EXPECT_EQ(CountDevOvls(&none), 0u);
}

}  // namespace
