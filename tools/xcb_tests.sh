#!/usr/bin/env bash
# xcb_tests.sh [BUILD_DIR] — runs the dialog and keyboard tests on a virtual X display (Xvfb, no
# window manager, no compositor) with the xcb platform, where a dialog cut by its layout or a focus
# that lands on the wrong widget shows as a user meets it; offscreen hides some of that. The test
# programs must be built (tools/test.sh, or tools/devbuild.sh with the programs named below).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build-test}" && pwd)"

# program  gtest filter
TESTS=(
  "test_retail   RetailPayDialogTest.*:RetailPayCancelTest.*"
  "test_app      KeyboardTest.*"
  "test_messages WidgetDialogTest.*:OverlayWidgetTest.AToastWhileAQuestionIsOpenStandsClearOfItsCard"
  "test_app      Navigation.*"
  "test_messages DialogWatchTest.*"
  "test_account  AccountFlowTest.ASecondSignIn*:AccountFlowTest.ALogout*:AccountFlowTest.ARelaunch*"
  "test_shell    WindowCloseTest.*"
  "test_goods    GoodsTest.GoodsCardActions*"
  "test_bill     PanelTest.ADigitTyped*:SelectGoodsTest.AChosenCard*"
  "test_outbound BillEditorFitTest.*"
  "test_stocktaking StocktakingDeskTest.TheTotals*"
  "test_printing PrintPagesTest.SettingsOfOneName*"
  "test_centre   AppCentreDemoTest.TheGroupTab*:AppCentreDemoTest.TabAfterChoosing*:AppCentreDemoTest.ForwardTab*"
  "test_centre   RecordPickerFocusTest.*"
  "test_centre   BillEditorTabTest.*"
  "test_centre   EntryPanelKeysTest.*"
  "test_centre   BillStartKeysTest.*"
  "test_centre   PickerKeysTest.*:RiskyQuestionsTest.*"
  "test_centre   AppCentreDemoTest.TheCentresTabs*:AppCentreDemoTest.PrintSettingRows*:AppCentreDemoTest.AHeaderFilter*:AppCentreDemoTest.ListFilterRows*"
  "test_receipt  ReceiptViewTest.TheMultipayPayWaysNamesFocusTheirFields"
  "test_chart    CommonFlChartView.PointsAndDayLabels*"
  "test_outbound OutboundSaveOutcomeTest.TheWaitAndWhatBecameOfTheBillAsTheScreenShowsThem"
  "test_retail   RetailSaveOutcomeTest.AnAnswerLostThenStopWaitingThenSaveAgainMakesOneSaleShownAsSaved"
  "test_report_finance FinanceCheckTest.WithoutAViewerTheExportDialogShowsWhereTheFileIsAndItsButtonsWork:FinanceCheckTest.ExportsOfOtherPartsOrAgainKeepTheirOwnFilesAndTheUserLearnsWhereEachIs"
  "test_messages EveryDialog.*"
  "test_shell    MainPageTest.AnEntryClickedLeavesNoOtherEntryLookingChosen"
  "test_controls_views AppBarTest.*"
  "test_controls_form InputFocusLookTest.*"
  "test_detail   DetailViewTest.AfterSavingNoDeleteStandsWhereSaveOrCancelStoodAndEnterKeepsTheRecord"
  "test_detail   RecordSaveOutcomeTest.AShopFeeWaitsWithItsTextAndWayOutAndEscStopsItThenF9FindsTheFee"
  "test_home     PfBossTest.ANarrowWindow*:ReportPagesTest.TheTrendCards*"
  "test_http     SessionRenewalTest.TheSignInInPlaceShowsTheUsersCodeAndAsksOnlyThePassword"
)

for n in $(seq 90 200); do [[ -e /tmp/.X$n-lock ]] || { disp=:$n; break; }; done
Xvfb "$disp" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null || true' EXIT
for _ in $(seq 100); do xdpyinfo -display "$disp" >/dev/null 2>&1 && break; sleep 0.1; done

export DISPLAY=$disp QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
rc=0
retried=()
for entry in "${TESTS[@]}"; do
  read -r program filter <<<"$entry"
  exe=$(find "$BUILD/tests" -name "$program" -type f -perm -u+x | head -n 1)
  if [[ -z "$exe" ]]; then
    echo "xcb_tests: $program is not built in $BUILD" >&2
    rc=1
    continue
  fi
  # Three tries, as ctest gives the other tests: a guard against a run that a busy machine
  # delayed, never the way a test passes (a retry is printed, and a test failing every try fails).
  passed=0
  for try in 1 2 3; do
    echo "== $program --gtest_filter=$filter (xcb, try $try)"
    if (cd "$BUILD" && "$exe" --gtest_filter="$filter"); then
      passed=1
      break
    fi
  done
  ((try == 1)) || retried+=("$program $filter")
  ((passed)) || rc=1
done
if ((${#retried[@]})); then
  echo "xcb_tests: these failed a try (a fault or a race to find, even where a retry passed):"
  printf '  %s\n' "${retried[@]}"
fi
exit $rc
