# shellcheck shell=bash
# The sample picture as a photo of a given size, for the benchmark scripts (sourced by them).
#
#   sample_photo MP PPM
#
# renders samples/sample.jpg with Ghostscript at about MP million pixels, 3:2, into the binary PPM
# file PPM, and prints its width and height.
sample_photo() {
  local root width height
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  read -r width height < <(python3 -c "import math; h = round(math.sqrt($1e6 / 1.5)); print(round(h * 1.5), h)")
  gs -q -dSAFER -dBATCH -dNOPAUSE --permit-file-read="$root/samples/" -sDEVICE=ppmraw -g"${width}x$height" -r72 \
    -dInterpolateControl=1 -o "$2" viewjpeg.ps -c "($root/samples/sample.jpg) viewJPEG showpage" >/dev/null
  echo "$width $height"
}
