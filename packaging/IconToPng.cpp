// Writes the program's icon, kept as an XPM among the sources, as the PNG that
// desktop icon themes expect. Run at build time: IconToPng in.xpm out.png
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s icon.xpm icon.png\n", argv[0]);
    return 2;
  }
  const QImage icon(QString::fromLocal8Bit(argv[1]));
  if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "cannot convert %s to %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
