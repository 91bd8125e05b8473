// The start-up texts, stored scrambled (StoredText turns them back).
#include "session/session_startup_texts.h"

#include "session/stored_text.h"
#include "session/utility.h"

namespace session {
namespace {

// Each text is stored with one of these two markers: the banner and the detection line with the
// first, the notice with the second. Plain() is given only the stored view, so a reader of the
// text need not know which marker was used.
constexpr unsigned char kBannerMarker = kStoredMarker253;
constexpr unsigned char kNoticeMarker = kStoredMarker251;

constexpr auto kBannerFirst =
    Stored("MORV Door-Sitzung: Mailbox, Drop-Dateien und Leitung", kBannerMarker);
constexpr auto kBannerSecondStart = Stored("Version ", kBannerMarker);
// The leading blank separates the version number, which the caller puts between this piece and the
// one before.
constexpr auto kBannerSecondEnd =
    Stored(" f\x81r ProBoard, RemoteAccess, SBBS und EzyCom", kBannerMarker);
constexpr auto kBannerThird = Stored("Nur als Door von der Mailbox aus zu starten.", kBannerMarker);
constexpr auto kDetectionStart = Stored("\xFA\xF9\xFE Erkannte Mailbox: ", kBannerMarker);
constexpr auto kDetectionEnd = Stored(" - lese Drop-Dateien ...", kBannerMarker);

constexpr auto kNotice1 =
    Stored("\xFA\xF9\xFE Keine unterst\x81tzte Mailbox gefunden!", kNoticeMarker);
// The four blanks match the width of the three mark characters and the blank that open the first
// line, so the text lines up below it.
constexpr auto kNotice2 =
    Stored("    Die Mailbox wird an einer Umgebungsvariablen mit ihrem Systempfad", kNoticeMarker);
// The literal is split because a hex escape takes every hex digit that follows: joined, the "e"
// would become part of \xE1.
constexpr auto kNotice3 = Stored(
    "    erkannt und an der Gr\x94\xE1"
    "e einer Datei in diesem Pfad:",
    kNoticeMarker);
// The files stand in the order of the variables. At 76 columns the line still fits an 80-column
// row.
constexpr auto kNotice4 = Stored(
    "    PROBOARD, RA, SBBS, EZY: CONFIG.PRO, CONFIG.RA, CONFIG.BBS, MESSAGES.EZY", kNoticeMarker);
constexpr auto kNotice5 = Stored("    Unterst\x81tzt werden:", kNoticeMarker);
constexpr auto kNotice6 = Stored("      ProBoard 2.0x, RemoteAccess 2.0x und 1.11,", kNoticeMarker);
constexpr auto kNotice7 = Stored("      SBBS 1.17-3 und EzyCom 1.02.", kNoticeMarker);
constexpr auto kNotice8 =
    Stored("    Bitte die Variable in der Batch-Datei der Leitung setzen.", kNoticeMarker);
constexpr auto kNotice9 = Stored("    Das Door wird jetzt beendet.", kNoticeMarker);
constexpr auto kNotice10 = Stored("    MORV 1.00", kNoticeMarker);

std::string Plain(std::string_view stored) { return StoredText(stored); }

}  // namespace

BannerText Banner() {
  // The members are filled by position, so the order here must stay that of BannerText.
  return BannerText{Plain(kBannerFirst.view()), Plain(kBannerSecondStart.view()),
                    Plain(kBannerSecondEnd.view()), Plain(kBannerThird.view())};
}

std::string DetectionLine(std::string_view description) {
  return Plain(kDetectionStart.view()) + std::string(description) + Plain(kDetectionEnd.view());
}

std::vector<std::vector<std::string>> NoBbsNotice() {
  // The inner lists are the groups promised by the header, so a line moved between them changes
  // the grouping even though the wording stays the same.
  return {
      {Plain(kNotice1.view()), Plain(kNotice2.view()), Plain(kNotice3.view()),
       Plain(kNotice4.view())},
      {Plain(kNotice5.view()), Plain(kNotice6.view()), Plain(kNotice7.view()),
       Plain(kNotice8.view())},
      {Plain(kNotice9.view())},
      {Plain(kNotice10.view())},
  };
}

}  // namespace session
