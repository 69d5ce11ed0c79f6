#include "window/handlers/AddressEntry.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

namespace {

TEST(AddressEntry, CompletesWithHttpUnlessAPrefixOccursAnywhere) {
    const std::pair<const char*, const char*> cases[] = {
        {"example.com/page", "http://example.com/page"},
        {"", "http://"},
        {"www.example.com", "http://www.example.com"},
        {"ftp://example.com/", "http://ftp://example.com/"},
        {"http://example.com", "http://example.com"},
        {"HTTPS://Example.com", "HTTPS://Example.com"},
        {"HtTp://mixed.case", "HtTp://mixed.case"},
        {"example.com/?go=http://other", "example.com/?go=http://other"},
        {"see https://x", "see https://x"},
        {"http:/one-slash", "http://http:/one-slash"},
    };
    for (const auto& [typed, completed] : cases) {
        EXPECT_EQ(vt::completeAddress(QString::fromUtf8(typed)), QString::fromUtf8(completed))
            << typed;
    }
}

TEST(AddressEntry, CompletingTwiceChangesNothingMore) {
    const QString once = vt::completeAddress("example.com");
    EXPECT_EQ(vt::completeAddress(once), once);
}

TEST(AddressEntry, AcceptsOrdinaryWebAddresses) {
    for (const char* address : {
             "http://example.com",
             "http://example.com/",
             "https://www.example.com/path/to/page.html",
             "http://example.com:8080/a/b?q=1&r=two#frag",
             "http://127.0.0.1:5000/",
             "http://[::1]:8080/x",
             "https://bücher.de/straße",
             "http://xn--bcher-kva.de/",
             "http://localhost",
             "http://user:secret@host.example/",
             "HTTP://EXAMPLE.COM/",
             "http://example.com/a b",
             "http://example.com/search?q=http://other",
             vt::SampleAddress,
         }) {
        EXPECT_TRUE(vt::IsValidURL(QString::fromUtf8(address))) << address;
    }
}

TEST(AddressEntry, RejectsGarbage) {
    for (const char* address : {
             "",
             "http://",
             "https://",
             "http://exa mple.com",
             "http://:80",
             "http://:80/path",
             "http:///path",
             "http://a..b/",
             "http://-a.com/",
             "http://ex<ample.com",
             "http://example.com:99999/",
             "http://example.com:port/",
             "http://example.com\t/",
             "http://exa%20mple.com",
             "example.com",
             "ftp://example.com/",
             "http://javascript:alert(1)",
         }) {
        EXPECT_FALSE(vt::IsValidURL(QString::fromUtf8(address))) << address;
    }
}

TEST(AddressEntry, TheSampleAddressIsAPlainHttpAddress) {
    const QString sample = vt::SampleAddress;
    EXPECT_TRUE(sample.startsWith("http://"));
    EXPECT_TRUE(sample.endsWith("/"));
    EXPECT_EQ(vt::completeAddress(sample), sample);
}

} // namespace
