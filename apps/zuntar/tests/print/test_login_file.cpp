// The answers file of zuntar print --login: what each line gives, and the files refused with the
// line and the name concerned, never a value.
#include <gtest/gtest.h>

#include "zuntar/print/login_file.h"

namespace {

using zuntar::print::LoginAnswer;
using zuntar::print::ParseLoginAnswer;

TEST(LoginFile, TheLinesItTakes)
{
    LoginAnswer a;
    ASSERT_EQ(ParseLoginAnswer("# job login\r\nuser=alice\r\npassword=p=w#1\r\n\r\ndepartment=\r\nserver=07\r\n"
                               "item.10=2026,5,17\nitem.1=\xC3\xA9t\xC3\xA9",
                               a),
              "");
    EXPECT_TRUE(a.given);
    EXPECT_EQ(a.user, "alice");
    EXPECT_EQ(a.password, "p=w#1");  // the value runs to the line's end, '=' and '#' included
    EXPECT_TRUE(a.hasDepartment);
    EXPECT_EQ(a.department, "");
    EXPECT_FALSE(a.hasDepartmentPassword);
    EXPECT_EQ(a.server, 7);
    EXPECT_TRUE(a.hasItem[0]);
    EXPECT_EQ(a.items[0], "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(a.items[9], "2026,5,17");
    EXPECT_FALSE(a.hasItem[1]);
    LoginAnswer p;
    ASSERT_EQ(ParseLoginAnswer("public=yes\n", p), "");
    EXPECT_TRUE(p.isPublic);
    // Accented names of the code page, a password of any characters (it goes out enciphered), and a
    // middle-server item in any script.
    LoginAnswer n;
    ASSERT_EQ(ParseLoginAnswer("user=J\xC3\xB6rg\npassword=p\"w\tx\ndepartment=d\xC3\xA9pt\n"
                               "item.1=\xE6\x97\xA5\xE6\x9C\xAC \"q\"\n",
                               n),
              "");
    EXPECT_EQ(n.user, "J\xC3\xB6rg");
    EXPECT_EQ(n.password, "p\"w\tx");
    EXPECT_EQ(n.department, "d\xC3\xA9pt");
    EXPECT_EQ(n.items[0], "\xE6\x97\xA5\xE6\x9C\xAC \"q\"");
    // A file saved with a UTF-8 byte-order mark: the mark is no part of the first name.
    LoginAnswer marked;
    ASSERT_EQ(ParseLoginAnswer("\xEF\xBB\xBFuser=bob\r\npassword=x\r\n", marked), "");
    EXPECT_EQ(marked.user, "bob");
    LoginAnswer twice;
    EXPECT_NE(ParseLoginAnswer("\xEF\xBB\xBF\xEF\xBB\xBFuser=bob\n", twice).find("line 1: unknown name"),
              std::string::npos)
        << "one mark only, at the start";
}

TEST(LoginFile, FilesItRefusesNameTheLineAndNeverAValue)
{
    const std::string secret = "Sx-4471";
    struct Case {
        std::string text;
        const char* reason;
    } const cases[] = {
        {"", "no login given"},
        {"# only\n\n", "no login given"},
        {"password=" + secret + "\n", "password= without user="},
        {"user=\n", "user= gives no name"},
        {"public=yes\nuser=alice\n", "public=yes logs in as the public user"},
        {"user=alice\n" + secret + "\n", "line 2 is not NAME=VALUE"},
        {"user=alice\n" + secret + "=x\n", "line 2: unknown name"},
        {"user=alice\npassword=" + secret + "\npassword=" + secret + "\n", "line 3: password is given a second time"},
        {"user=alice\nserver=21\n", "line 2: server takes a number from 1 to 20"},
        {"user=alice\nserver=+3\n", "line 2: server takes a number from 1 to 20"},
        {"user=alice\nserver= 3\n", "line 2: server takes a number from 1 to 20"},
        {"item.11=x\n", "line 1: item.N takes a number N from 1 to 10"},
        {"item. 1=x\n", "line 1: item.N takes a number N from 1 to 10"},
        {"item.1x=" + secret + "\n", "line 1: item.N takes a number N from 1 to 10"},
        {"public=maybe\n", "line 1: public takes yes or no"},
        {"user=alice\npassword=" + std::string(257, 'p') + "\n",
         "line 2: the value of password is not a text of at most 256 bytes"},
        {"user=alice\npassword=" + secret + std::string(1, '\0') + "\n", "the value of password is not a text"},
        {"user=al\xFF"
         "ice\n",
         "line 1: the value of user is not UTF-8 text"},
        // A name that is not known is not repeated, whatever its value: it may be a mistyped secret.
        {secret + "=\xFF\n", "line 1: unknown name"},
        // The names go between the quotes of the job's PJL lines and through the system's code page
        // (1252) into the device's login; the middle-server items go to the device as they are.
        {"user=al\"ice\n", "line 1: user holds a quotation mark (\"), which the printer cannot take"},
        {"user=alice\ndepartment=d\"@PJL\n", "line 2: department holds a quotation mark (\")"},
        {"user=al\x7F"
         "ice\n",
         "line 1: user holds the control character U+007F"},
        {"user=al\xC2\x85ice\n", "line 1: user holds the control character U+0085"},
        {"user=al\xE2\x80\xA8ice\n", "line 1: user holds the line separator U+2028"},
        {"department=d\xE2\x80\xA9\n", "line 1: department holds the paragraph separator U+2029"},
        {"user=\xE6\x97\xA5\xE6\x9C\xAC\n",
         "line 1: user holds characters that the system's code page (1252) lacks, which the printer's login cannot "
         "take"},
        {"user=\xC4\x81lice\n", "line 1: user holds characters that the system's code page (1252) lacks"},
        {"item.2=a\tb\n", "line 1: item.2 holds the control character U+0009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        LoginAnswer a;
        const std::string error = ParseLoginAnswer(c.text, a);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find(secret), std::string::npos) << error;
        EXPECT_FALSE(a.given);
        EXPECT_EQ(a.user + a.password + a.department + a.departmentPassword + a.items[0], "");
    }
}

}  // namespace
