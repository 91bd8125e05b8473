// The start-up texts, stored scrambled (StoredText turns them back).
#include "session/session_startup_texts.h"

#include "session/utility.h"

namespace session {
namespace {

constexpr unsigned char kBannerMarker = 253;
constexpr unsigned char kNoticeMarker = 251;

// A text in its stored form, made once from its plain wording.
struct Stored {
  std::string bytes;
  Stored(std::string_view plain, unsigned char marker) : bytes(ScrambleText(plain, marker)) {}
  std::string Plain() const { return StoredText(bytes); }
};

const Stored& BannerFirst() {
  static const Stored text("MORV Door-Sitzung: Mailbox, Drop-Dateien und Leitung", kBannerMarker);
  return text;
}
const Stored& BannerSecondStart() {
  static const Stored text("Version ", kBannerMarker);
  return text;
}
const Stored& BannerSecondEnd() {
  static const Stored text(" f\x81r ProBoard, RemoteAccess, SBBS und EzyCom", kBannerMarker);
  return text;
}
const Stored& BannerThird() {
  static const Stored text("Nur als Door von der Mailbox aus zu starten.", kBannerMarker);
  return text;
}
const Stored& DetectionStart() {
  static const Stored text("\xFA\xF9\xFE Erkannte Mailbox: ", kBannerMarker);
  return text;
}
const Stored& DetectionEnd() {
  static const Stored text(" - lese Drop-Dateien ...", kBannerMarker);
  return text;
}

const std::vector<std::vector<Stored>>& Notice() {
  static const std::vector<std::vector<Stored>> notice = {
      {
          {"\xFA\xF9\xFE Keine unterst\x81tzte Mailbox gefunden!", kNoticeMarker},
          {"    Die Mailbox wird an einer Umgebungsvariablen mit ihrem Systempfad", kNoticeMarker},
          {"    erkannt und an der Gr\x94\xE1" "e einer Datei in diesem Pfad:", kNoticeMarker},
          {"    PROBOARD, RA, SBBS, EZY: CONFIG.PRO, CONFIG.RA, CONFIG.BBS, MESSAGES.EZY", kNoticeMarker},
      },
      {
          {"    Unterst\x81tzt werden:", kNoticeMarker},
          {"      ProBoard 2.0x, RemoteAccess 2.0x und 1.11,", kNoticeMarker},
          {"      SBBS 1.17-3 und EzyCom 1.02.", kNoticeMarker},
          {"    Bitte die Variable in der Batch-Datei der Leitung setzen.", kNoticeMarker},
      },
      {
          {"    Das Door wird jetzt beendet.", kNoticeMarker},
      },
      {
          {"    MORV 1.00", kNoticeMarker},
      },
  };
  return notice;
}

}  // namespace

BannerText Banner() {
  return BannerText{BannerFirst().Plain(), BannerSecondStart().Plain(), BannerSecondEnd().Plain(),
                    BannerThird().Plain()};
}

std::string DetectionLine(std::string_view description) {
  return DetectionStart().Plain() + std::string(description) + DetectionEnd().Plain();
}

std::vector<std::vector<std::string>> NoBbsNotice() {
  std::vector<std::vector<std::string>> groups;
  for (const auto& group : Notice()) {
    std::vector<std::string> lines;
    for (const Stored& line : group) lines.push_back(line.Plain());
    groups.push_back(lines);
  }
  return groups;
}

}  // namespace session
