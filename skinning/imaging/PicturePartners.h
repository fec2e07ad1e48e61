// Pictures for denser screens. A picture file "name.png" may have partners "name@2x.png" and
// "name@3x.png", the same picture drawn at twice and three times its size: a texture made
// for a screen of device pixel ratio r takes the partner of the nearest density at or above
// r (scaled down smoothly when r lies between), else the densest it has (scaled up).
#pragma once

#include <QSize>
#include <QString>
#include <vector>

inline constexpr int kPartnerDensities[] = {2, 3};

// "dir/name@2x.png" for "dir/name.png" and density 2; "name@2x" for a name without an
// extension.
QString PartnerFileName(const QString& file, int density);

// The density to make a picture of `ratio` from, among 1 (the file itself) and
// `partners`.
int ChoosePictureDensity(qreal ratio, const std::vector<int>& partners);

// The densities the skin has a partner file of `file` for (a loose file or an archive
// member), in increasing order.
std::vector<int> PartnerDensities(const QString& file);

// Whether the skin has any partner file of that density: then a picture without one shows
// coarser than the others on such screens.
bool SkinHasPartners(int density);

// The size of the picture in `bytes`, read from its header alone; invalid when it is no
// picture.
QSize PictureFileSize(const QByteArray& bytes);

// Why a partner cannot stand for its picture: its size is not `density` times the
// picture's. Empty when it can.
QString PartnerSizeProblem(const QString& file, QSize size, const QString& partner,
                           QSize partnerSize, int density);
