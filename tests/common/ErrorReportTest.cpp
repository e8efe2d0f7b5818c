/*
 * Checks Guarded, which runs a callable under a site number and reworks the errors that leave it.
 * A standard exception becomes a plain Exception. Its message, like that of an OleException or
 * TarnException, gains "\r\n>>" and the site number at each Guarded level it crosses, innermost
 * first. Derived Ole and Tarn errors come out as their base class with their data kept.
 * EZrException subclasses and non-standard throws pass unchanged, and a returned value comes back.
 */
#include "common/ErrorReport.h"

#include <gtest/gtest.h>

namespace {

using namespace pelmora;

// Three routines that call each other, as wrapped routines do.
template <class Raise>
void Inner(Raise raise) { Guarded(1609, [&] { raise(); }); }
template <class Raise>
void Middle(Raise raise) { Guarded(1605, [&] { Inner(raise); }); }
// Outer, Middle and Inner nest three Guarded levels, so an error raised in Inner crosses sites
// 1609, 1605 and 1604 in that order.
template <class Raise>
void Outer(Raise raise) { Guarded(1604, [&] { Middle(raise); }); }

}  // namespace

TEST(ErrorReport, PlainErrorCarriesTheSiteChainInnermostFirst) {
  try {
    Outer([] { throw std::out_of_range("index 3"); });
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(typeid(e), typeid(Exception));  // the class of a plain error is lost
    EXPECT_EQ(e.message(), "index 3\r\n>>1609\r\n>>1605\r\n>>1604");
  }
}

TEST(ErrorReport, EZrExceptionPassesUnchanged) {
  class EBeforeNavigate : public EZrException {
   public:
    using EZrException::EZrException;
  };
  try {
    Outer([] { throw EBeforeNavigate("navigating"); });
    ADD_FAILURE();
  } catch (const EBeforeNavigate& e) {
    // Neither the type nor the message is touched: no site chain is appended.
    EXPECT_STREQ(e.what(), "navigating");
  }
}

TEST(ErrorReport, OleAndTarnErrorsKeepTheirData) {
  try {
    Outer([] { throw OleException("server gone", com::RPC_E_DISCONNECTED, "Manager", "help.chm", 12); });
    ADD_FAILURE();
  } catch (const OleException& e) {
    EXPECT_EQ(e.errorCode(), com::RPC_E_DISCONNECTED);
    EXPECT_EQ(e.source(), "Manager");
    EXPECT_EQ(e.helpFile(), "help.chm");
    EXPECT_EQ(e.helpContext(), 12);
    EXPECT_EQ(e.message(), "server gone\r\n>>1609\r\n>>1605\r\n>>1604");
  }
  try {
    Outer([] { throw TarnException("coded", 7); });
    ADD_FAILURE();
  } catch (const TarnException& e) {
    EXPECT_EQ(e.code(), 7);
    EXPECT_EQ(e.message(), "coded\r\n>>1609\r\n>>1605\r\n>>1604");
  }
}

TEST(ErrorReport, ForeignErrorsPassUntouchedAndValuesReturn) {
  EXPECT_THROW(Outer([] { throw 5; }), int);
  EXPECT_EQ(Guarded(1, [] { return 9; }), 9);
}

TEST(ErrorReport, DerivedOleAndTarnErrorsBecomeTheirBaseWithTheirDataKept) {
  class EServerGone : public OleException {
   public:
    EServerGone() : OleException("gone", com::CO_E_OBJNOTCONNECTED, "Manager") {}
  };
  class ERecorderMode : public TarnException {
   public:
    ERecorderMode() : TarnException("replaying", 3) {}
  };
  try {
    Outer([] { throw EServerGone(); });
    ADD_FAILURE();
  } catch (const OleException& e) {
    EXPECT_EQ(typeid(e), typeid(OleException));
    EXPECT_EQ(e.errorCode(), com::CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(e.message(), "gone\r\n>>1609\r\n>>1605\r\n>>1604");
  }
  try {
    // Entered at Middle, the error crosses only two levels, so only two sites are appended.
    Middle([] { throw ERecorderMode(); });
    ADD_FAILURE();
  } catch (const TarnException& e) {
    EXPECT_EQ(typeid(e), typeid(TarnException));
    EXPECT_EQ(e.code(), 3);
    EXPECT_EQ(e.message(), "replaying\r\n>>1609\r\n>>1605");
  }
}
