#!/usr/bin/env bash
# xcb_tests.sh [BUILD_DIR] — runs the dialog and keyboard tests on a virtual X display (Xvfb, no
# window manager, no compositor) with the xcb platform, where a dialog cut by its layout or a focus
# that lands on the wrong widget shows as a user meets it; offscreen hides some of that. The test
# programs must be built (tools/test.sh, or tools/devbuild.sh with the programs named below).
# An entry passes only when its program passed and ran, under each pattern of its filter, at least
# one test (a renamed fixture runs nothing and GoogleTest calls that a pass).
#   XCB_TIMEOUT: the seconds one run of an entry may take (default 600); a run still going then
#   is stopped and fails, named with the test it was in.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build-test}" && pwd)"
LIMIT="${XCB_TIMEOUT:-600}"
source "$ROOT/tools/gtest_log.sh"

# program  gtest filter
TESTS=(
  "test_retail   RetailPayDialogTest.*:RetailPayCancelTest.*"
  "test_retail   RetailPayLeaveTest.*"
  "test_app      KeyboardTest.*"
  "test_messages WidgetDialogTest.*:OverlayWidgetTest.AToastWhileAQuestionIsOpenStandsClearOfItsCard"
  "test_app      Navigation.*"
  "test_messages DialogWatchTest.*"
  "test_controls_form PickSheetTest.ASheetAsked*"
  "test_account  AccountFlowTest.ASecondSignIn*:AccountFlowTest.ALogout*:AccountFlowTest.ARelaunch*"
  "test_shell    WindowCloseTest.*"
  "test_goods    GoodsTest.GoodsCardActions*"
  "test_bill     PanelTest.ADigitTyped*:SelectGoodsTest.AChosenCard*"
  "test_bill     TypedFiguresTest.APayWaysRefusedAmountSaysWhyUnderItsFieldInSight"
  "test_outbound BillEditorFitTest.*"
  "test_stocktaking StocktakingDeskTest.TheTotals*"
  "test_printing PrintPagesTest.SettingsOfOneName*"
  "test_centre   AppCentreDemoTest.TheGroupTab*:AppCentreDemoTest.TabAfterChoosing*:AppCentreDemoTest.ForwardTab*"
  "test_centre   RecordPickerFocusTest.*"
  "test_centre   MainTabReadsTest.*"
  "test_centre   ListReadsTest.*:WordsOnTopTest.*"
  "test_centre   AddBillEntryTest.*"
  "test_centre   ShopDayDemoTest.TheShopField*"
  "test_centre   BillEditorTabTest.*"
  "test_centre   EntryPanelKeysTest.*"
  "test_centre   BillStartKeysTest.*"
  "test_centre   RetailScanKeysTest.*"
  "test_centre   ScanToBarKeysTest.*:PriceTypeStopTest.*"
  "test_centre   KeysAtASheetTest.*"
  "test_centre   BillFillKeysTest.*"
  "test_centre   PickerKeysTest.*:RiskyQuestionsTest.*"
  "test_centre   LedgerKindsTest.ANameTyped*"
  "test_centre   WaitsWithAWayOutTest.AChangeOfPassword*"
  "test_centre   StoppedWriteTest.*"
  "test_centre   AccountSwitchStopTest.*"
  "test_centre   SaveLeaveLogoutTest.ALogoutThatLeavesTheUserSignedIn*:SaveLeaveLogoutTest.TheWindowsCloseWaitsForTheWordOfARowDelete*"
  "test_centre   WindowCloseTest.*:LedgerKindsTest.TheNameDialog*"
  "test_centre   SaveLeaveLogoutTest.TheCloseWaitingForAStoppedAudit*:SaveLeaveLogoutTest.TheLogoutWaitingForAStoppedDelete*:RecordLeaveTest.TheClosesStopClosesTheWindow*:SaveLeaveLogoutTest.AfterTheClosesWait*"
  "test_centre   SaveLeaveLogoutTest.BesideAKeptBill*:SaveLeaveLogoutTest.TheLooksFirstQuestion*"
  "test_centre   GoodsPickerKeysTest.*"
  "test_centre   ListCardKeysTest.*:GoodsLineDeleteKeysTest.*"
  "test_centre   AppCentreDemoTest.TheCentresTabs*:AppCentreDemoTest.PrintSettingRows*:AppCentreDemoTest.AHeaderFilter*:AppCentreDemoTest.ListFilterRows*"
  "test_receipt  ReceiptViewTest.TheMultipayPayWaysNamesFocusTheirFields"
  "test_report_module ReportRowWriteTest.*"
  "test_shop_fee ShopFeeTest.AFeeAuditedWhileItsPageShowsADraft*"
  "test_outbound OutboundSaveOutcomeTest.ASaveOfABillAuditedElsewhere*"
  "test_chart    CommonFlChartView.PointsAndDayLabels*"
  "test_outbound OutboundSaveOutcomeTest.TheWaitAndWhatBecameOfTheBillAsTheScreenShowsThem"
  "test_retail   RetailSaveOutcomeTest.AnAnswerLostThenStopWaitingThenSaveAgainMakesOneSaleShownAsSaved"
  "test_report_finance FinanceCheckTest.WithoutAViewerTheExportDialogShowsWhereTheFileIsAndItsButtonsWork:FinanceCheckTest.ExportsOfOtherPartsOrAgainKeepTheirOwnFilesAndTheUserLearnsWhereEachIs"
  "test_messages EveryDialog.*"
  "test_shell    MainPageTest.AnEntryClickedLeavesNoOtherEntryLookingChosen"
  "test_controls_views AppBarTest.*"
  "test_controls_form InputFocusLookTest.*"
  "test_theme    FocusLookTest.*"
  "test_detail   DetailViewTest.AfterSavingNoDeleteStandsWhereSaveOrCancelStoodAndEnterKeepsTheRecord"
  "test_detail   RecordSaveOutcomeTest.AShopFeeWaitsWithItsTextAndWayOutAndEscStopsItThenF9FindsTheFee"
  "test_home     PfBossTest.ANarrowWindow*:ReportPagesTest.TheTrendCards*"
  "test_http     SessionRenewalTest.TheSignInInPlaceShowsTheUsersCodeAndAsksOnlyThePassword"
  "test_list     ListReloadScrolledTest.*"
  "test_controls_form PickSheetTest.ASheetAskedWhileTheUserIsElsewhereWaitsOverTheMainWindow"
  "test_shop_purchase ShopPurchaseLostSaveTest.TheQuestionAndTheSheetOfALookWaitOverThePageWhileTheClerkIsInAnotherProgram"
  "test_centre   KeyedWriteTest.*"
)

for n in $(seq 90 200); do [[ -e /tmp/.X$n-lock ]] || { disp=:$n; break; }; done
Xvfb "$disp" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
logs=$(mktemp -d)
trap 'kill $xpid 2>/dev/null || true; rm -rf "$logs"' EXIT
for _ in $(seq 100); do xdpyinfo -display "$disp" >/dev/null 2>&1 && break; sleep 0.1; done

export DISPLAY=$disp QT_QPA_PLATFORM=xcb
# A run stopped for its time gets SIGABRT first, which the sanitizer answers with the stack it
# stood in (handle_abort).
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:handle_abort=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
rc=0
retried=()
failures=()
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
    log="$logs/run.log"
    code=0
    (cd "$BUILD" && timeout -s ABRT -k 10 "$LIMIT" "$exe" --gtest_filter="$filter") 2>&1 | tee "$log" || code=${PIPESTATUS[0]}
    why=""
    if ((code == 124)); then
      why="over its time limit of ${LIMIT}s, in $(gtest_unfinished "$log")"
    elif ((code != 0)); then
      why="exit code $code"
    else
      unmatched=$(gtest_unmatched "$filter" "$log" | tr '\n' ' ')
      [[ -n $unmatched ]] && why="no test ran under: $unmatched"
    fi
    if [[ -z $why ]]; then
      passed=1
      break
    fi
    echo "xcb_tests: $program $filter, try $try, failed: $why"
    failures+=("$program $filter, try $try: $why")
    # A filter that matched nothing matches nothing on a second try.
    [[ $why == "no test ran under"* ]] && break
  done
  ((try == 1)) || retried+=("$program $filter")
  ((passed)) || rc=1
done
if ((${#failures[@]})); then
  echo "xcb_tests: the failed runs (their whole output is above):"
  printf '  %s\n' "${failures[@]}"
fi
if ((${#retried[@]})); then
  echo "xcb_tests: these failed a try (a fault or a race to find, even where a retry passed):"
  printf '  %s\n' "${retried[@]}"
fi
exit $rc
