#!/usr/bin/env bash
# archive.sh DIR TASK...: makes each package DIR/TASK that the packager wrote ready to import.
#
# The statement as a PDF, compiled from problem_statement/problem.en.tex by the format's own
# problem2pdf (so it looks as Kattis shows it), in two places: problem_statement/problem.en.pdf
# beside its source, and problem.pdf at the package's top, where DOMjudge's problem import looks
# for a statement. Then DIR/TASK.zip: every file of the package, the package's folder itself not in
# the paths (problem.yaml is at the archive's top), in name order, each dated 1980-01-01 with mode
# 644 (755 for an executable), deflated: the same files, the same archive bytes.
#
# problem2pdf comes from the pinned copy ../shared/problemtools (beside the project's root; only
# read, a copy is run in a scratch folder) and needs pdflatex with the format's LaTeX packages
# (.ci/run installs them). Without that copy or pdflatex the archives are written without a PDF,
# and the script says so; under CI (CI=true) that is a failure. PROBLEMTOOLS=DIR names another copy.
# Status 0 when every archive was written, 1 otherwise (the reason on standard error).
# Cost: about two seconds a statement (pdflatex twice), then the archive: a second or so for tens
# of MB of tests.
set -euo pipefail

if (($# < 2)); then
  echo "usage: archive.sh DIR TASK..." >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
problemtools=${PROBLEMTOOLS:-$root/../shared/problemtools}
out=$1
shift

# Debian's Python, which has the Debian modules problem2pdf imports (a version manager's python3
# on PATH may not); any python3 when there is none.
python=/usr/bin/python3
[[ -x $python ]] || python=$(command -v python3) || { echo "archive: python3 is needed to write the archives" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
have_pdf=false
if [[ -d $problemtools/problemtools ]] && ! command -v pdflatex >/dev/null; then
  [[ ${CI:-} == true ]] && { echo "archive: no pdflatex: CI needs it for the statements' PDF" >&2; exit 1; }
  echo "archive: no pdflatex (Debian: texlive-latex-recommended and the packages .ci/run lists): the archives are written without a statement PDF"
elif [[ -d $problemtools/problemtools ]]; then
  cp -r "$problemtools" "$scratch/problemtools"
  chmod -R u+w "$scratch/problemtools"
  have_pdf=true
elif [[ ${CI:-} == true ]]; then
  echo "archive: $problemtools: no such folder: CI needs it for the statements' PDF" >&2
  exit 1
else
  echo "archive: $problemtools: no such folder: the archives are written without a statement PDF"
fi

for task in "$@"; do
  package=$out/$task
  [[ -f $package/problem.yaml ]] || { echo "archive: $package: no package (no problem.yaml)" >&2; exit 1; }
  if $have_pdf; then
    pdf=$scratch/$task.pdf
    absolute=$(realpath "$package")
    # SOURCE_DATE_EPOCH fixes pdfTeX's dates: with the id below, the same statement, the same bytes.
    if ! (cd "$scratch/problemtools" && SOURCE_DATE_EPOCH=0 FORCE_SOURCE_DATE=1 PYTHONPATH="$scratch/problemtools" \
          "$python" -m problemtools.problem2pdf --quiet --language en -o "$pdf" "$absolute") || [[ ! -s $pdf ]]; then
      echo "archive: $package/problem_statement/problem.en.tex: problem2pdf could not compile it" \
           "(run it without --quiet to see pdflatex's report; texlive-lang-cyrillic is needed)" >&2
      exit 1
    fi
    # pdfTeX's document id also hashes the scratch file's name: set it to a hash of the rest.
    "$python" - "$pdf" <<'PY'
import hashlib, re, sys
path = sys.argv[1]
pdf = open(path, "rb").read()
pattern = re.compile(rb"/ID \[<[0-9A-Fa-f]{32}> <[0-9A-Fa-f]{32}>\]")
if len(pattern.findall(pdf)) == 1:
    rest = hashlib.md5(pattern.sub(b"", pdf)).hexdigest().upper().encode()
    open(path, "wb").write(pattern.sub(b"/ID [<" + rest + b"> <" + rest + b">]", pdf))
PY
    cp "$pdf" "$package/problem_statement/problem.en.pdf"
    cp "$pdf" "$package/problem.pdf"
  fi
  "$python" - "$package" "$out/$task.zip.partial" <<'PY'
import os, sys, zipfile
package, archive = sys.argv[1], sys.argv[2]
paths = []
for folder, dirs, files in os.walk(package):
    paths += [os.path.join(folder, f) for f in files]
with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
    for path in sorted(paths, key=lambda p: os.path.relpath(p, package)):
        entry = zipfile.ZipInfo(os.path.relpath(path, package), date_time=(1980, 1, 1, 0, 0, 0))
        entry.external_attr = (0o100755 if os.access(path, os.X_OK) else 0o100644) << 16
        entry.compress_type = zipfile.ZIP_DEFLATED
        with open(path, "rb") as f:
            z.writestr(entry, f.read())
PY
  mv "$out/$task.zip.partial" "$out/$task.zip"
  echo "archive: $out/$task.zip ($(stat -c %s "$out/$task.zip") bytes$($have_pdf && echo ", with the statement PDF"))"
done
