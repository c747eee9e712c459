#include <gtest/gtest.h>

#include "engine/net/fetch_rules.hpp"

namespace {

TEST(FetchRules, HttpsAlwaysPlainHttpOnlyToLoopbackWhenAllowedNothingElse) {
  struct Case {
    const char* url;
    bool strict;      // allowed with the default rules
    bool loopbackOk;  // allowed when loopback http is
  };
  const Case cases[] = {
      {"https://promo.marrowfen.example/citybus/links.txt", true, true},
      {"https://promo.marrowfen.example:8443/a.png", true, true},
      {"http://127.0.0.1:8080/links.txt", false, true},
      {"http://localhost:8080/", false, true},
      {"http://[::1]:9000/", false, true},
      {"http://promo.marrowfen.example/links.txt", false, false},
      {"http://127.0.0.1.example.com/", false, false},
      {"file:///etc/passwd", false, false},
      {"ftp://127.0.0.1/x", false, false},
      {"gopher://127.0.0.1:70/", false, false},
      {"data:text/plain,hello", false, false},
      {"market://details?id=a", false, false},
      {"https://user:secret@promo.marrowfen.example/", false, false},
      {"https://promo.marrowfen.example/a b", false, false},
      {"https://promo.marrowfen.example/\n", false, false},
      {"", false, false},
      {"not an address", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(cb::fetchRefusal(c.url, {}).empty(), c.strict);
    EXPECT_EQ(cb::fetchRefusal(c.url, {.allowLoopbackHttp = true}).empty(), c.loopbackOk);
  }
  EXPECT_FALSE(cb::fetchRefusal("https://a.example/" + std::string(cb::kMaxFetchUrlLength, 'a'), {})
                   .empty());
}

}  // namespace
