#!/usr/bin/env bash
# The folders of src/ stand on each other in one direction; a file may include only its own
# floor and the floors below it:
#   utils < models < datasource, services < mixins < widgets < pages < app
# corvane_core (utils, models, datasource, services, mixins) never includes a widget, page or
# app header, nor a Qt Widgets header. Prints every include that points up and fails on any.
set -u
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)"
declare -A forbidden=(
  [utils]='models|datasource|services|mixins|widgets|pages|app'
  [models]='datasource|services|mixins|widgets|pages|app'
  [datasource]='services|mixins|widgets|pages|app'
  [services]='datasource|mixins|widgets|pages|app'
  [mixins]='widgets|pages|app'
  [widgets]='pages|app'
  [pages]='app'
)
core='utils models datasource services mixins'
bad=0
for floor in "${!forbidden[@]}"; do
  [ -d "$src/$floor" ] || continue
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"(${forbidden[$floor]})/" "$src/$floor" \
           --include='*.h' --include='*.cpp')
  if [ -n "$hits" ]; then
    echo "$floor includes a floor above it:"; echo "$hits" | sed "s#^$src/#  #"; bad=1
  fi
done
for floor in $core; do
  [ -d "$src/$floor" ] || continue
  hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+<(QtWidgets/|Q(Widget|Dialog|Application|MainWindow|Label|PushButton|LineEdit|Layout|Menu|ScrollArea|AbstractItemView|TableView|ListView|StyledItemDelegate)\b)' \
           "$src/$floor" --include='*.h' --include='*.cpp')
  if [ -n "$hits" ]; then
    echo "corvane_core ($floor) includes a Qt Widgets header:"; echo "$hits" | sed "s#^$src/#  #"; bad=1
  fi
done
exit $bad
