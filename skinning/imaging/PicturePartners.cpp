/*
 * Builds the names of partner files, asks the skin which of them exist, picks a density for a
 * screen ratio, and checks a partner's pixel size, read from its header, against its picture's.
 */
#include "skinning/imaging/PicturePartners.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>

#include "skinning/resources/SkinArchive.h"

QString PartnerFileName(const QString& file, int density) {
    const QString suffix = QStringLiteral("@%1x").arg(density);
    const int slash = int(std::max(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\')));
    const int dot = int(file.lastIndexOf(u'.'));
    // A dot at the start of the last name part, or one inside a folder name, is no extension:
    // "dir.v2/name" gives "dir.v2/name@2x".
    if (dot <= slash + 1) return file + suffix;  // no extension (a leading dot is none)
    return file.left(dot) + suffix + file.mid(dot);
}

int ChoosePictureDensity(qreal ratio, const std::vector<int>& partners) {
    std::vector<int> densities = partners;
    densities.push_back(1);
    std::sort(densities.begin(), densities.end());
    // The densities are sorted with 1 added, so ratio 1.5 with partners {3, 2} gives 2; past the
    // densest partner, ratio 4 gives 3.
    for (const int density : densities)
        if (density >= ratio) return density;
    return densities.back();
}

std::vector<int> PartnerDensities(const QString& file) {
    std::vector<int> found;
    for (const int density : kPartnerDensities)
        if (SkinFileExists(PartnerFileName(file, density))) found.push_back(density);
    return found;
}

bool SkinHasPartners(int density) {
    // Matches names ending in "@2x" or "@2x.png", ignoring letter case; only the top-level files
    // of the loose folder are listed.
    const QRegularExpression partner(
        QStringLiteral("@%1x(\\.[^./\\\\]*)?$").arg(density),
        QRegularExpression::CaseInsensitiveOption);
    const auto isPartner = [&](const QString& name) { return partner.match(name).hasMatch(); };
    const QStringList members = SkinArchiveMemberNames();
    if (std::any_of(members.begin(), members.end(), isPartner)) return true;
    const QDir loose(SkinFolderFile(QString()));
    const QStringList files = loose.entryList(QDir::Files);
    return std::any_of(files.begin(), files.end(), isPartner);
}

QSize PictureFileSize(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return reader.size();
}

QString PartnerSizeProblem(const QString& file, QSize size, const QString& partner,
                           QSize partnerSize, int density) {
    // A 10 x 4 picture at density 2 needs a 20 x 8 partner; an invalid picture size always gives a
    // message.
    if (size.isValid() && partnerSize == size * density) return {};
    return QStringLiteral("%1 is %2 x %3, not %4 times %5 (%6 x %7)")
        .arg(partner)
        .arg(partnerSize.width())
        .arg(partnerSize.height())
        .arg(density)
        .arg(file)
        .arg(size.width())
        .arg(size.height());
}
