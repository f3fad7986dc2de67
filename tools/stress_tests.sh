#!/usr/bin/env bash
# stress_tests.sh [BUILD_DIR | --programs] — runs each suite below as twelve copies at once pinned to one core,
# so each copy runs as slowly as on a busy computer: a test that waits on timing instead of a
# state, or a race in the program (a save decided by a report that comes late), fails here rather
# than in a shop. One suite per core at a time, as many at once as the memory holds. An entry
# passes only when every copy passed and ran, under each pattern of its filter, at least one test
# (a renamed fixture runs nothing and GoogleTest calls that a pass); each entry's outcome is
# printed as it ends, with the whole output of every failed test of a failed copy (a sanitizer's
# report, the test a copy was stopped in). The test programs must be built (tools/test.sh, or
# tools/devbuild.sh with the programs named below).
#   STRESS_COPIES (default 12, at least 1)
#   STRESS_TIMEOUT: the seconds each copy may take (default 1200); a copy still running then is
#   stopped and fails, named with the test it was in.
# The failed copies' logs are also kept whole in BUILD_DIR/stress-logs.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[[ ${1:-} == --programs ]] || BUILD="$(cd "${1:-$ROOT/build-test}" && pwd)"
COPIES="${STRESS_COPIES:-12}"
LIMIT="${STRESS_TIMEOUT:-1200}"
source "$ROOT/tools/gtest_log.sh"
if ! [[ $COPIES =~ ^[0-9]+$ ]] || ((COPIES < 1)); then
  echo "stress_tests: STRESS_COPIES=$COPIES: at least one copy is needed"
  exit 2
fi
if ! [[ $LIMIT =~ ^[0-9]+$ ]] || ((LIMIT < 1)); then
  echo "stress_tests: STRESS_TIMEOUT=$LIMIT: a number of seconds is needed"
  exit 2
fi

# program  gtest filter  [VARIABLE=value ...]  [copy_mb=N]
# The variables are set for that entry's copies. The copies of an entry are forked by the program
# itself once the loader has set it up (CORVANE_TEST_COPIES, tests/common/test_main.cpp), so they
# share the 370 MB of the sanitized libraries' data that the loader writes into every process;
# each copy then holds about copy_mb of its own at its peak (measured with the options below, with
# some room: twelve copies of test_outbound or test_retail peak at 2.8 GB together, 7.2 GB as
# programs started one by one). SessionRenewalTest's two program-end tests start the program
# again in a process of its own beside each copy, which holds as much as a whole program.
# The longest first, so the cores finish together.
# ctest runs every suite with the sandbox's own keys in the machine's zone; here some run against
# a server without them (CORVANE_SANDBOX_BILL_KEYS=no), on a computer in UTC or ahead of Beijing.
# The leave and record suites run in the demo window (the centre's programs), whose copies hold
# the demo data set each.
TESTS=(
  "test_outbound OutboundSaveOutcomeTest.*"
  "test_outbound OutboundSaveOutcomeTest.* CORVANE_SANDBOX_BILL_KEYS=no TZ=Asia/Tokyo"
  "test_centre   SaveLeaveLogoutTest.*:RecordLeaveTest.* copy_mb=320"
  "test_centre   SaveLeaveLogoutTest.*:RecordLeaveTest.* CORVANE_SANDBOX_BILL_KEYS=no copy_mb=320"
  "test_retail   RetailSaveOutcomeTest.* CORVANE_SANDBOX_BILL_KEYS=no TZ=UTC"
  "test_retail   RetailPayDialogTest.*:RetailPayCancelTest.*:RetailPayLeaveTest.*"
  "test_http     SessionRenewalTest.* copy_mb=650"
  "test_http     HttpUtilTest.ARequestWaitingForAFreeConnection*:HttpUtilTest.TimeOutsNameTheirPhase:HttpUtilTest.ATimeOutSaysHowLong*"
  "test_centre   WindowCloseTest.* copy_mb=320"
  "test_centre   DemoMoneyTest.* copy_mb=320"
  "test_centre   ShopDayDemoTest.* copy_mb=320"
  "test_report_finance BooksTest.* CORVANE_SANDBOX_BILL_KEYS=no"
  "test_receipt  ReceiptSaveOutcomeTest.* TZ=UTC"
  "test_receipt  ReceiptSaveOutcomeTest.* CORVANE_SANDBOX_BILL_KEYS=no"
  "test_receipt  ReceiptViewTest.AReceiptSaved*"
  "test_detail   RecordSaveOutcomeTest.*"
  "test_detail   RecordSaveOutcomeTest.* CORVANE_SANDBOX_BILL_KEYS=no"
  "test_shell    WindowCloseTest.*"
  "test_bill     *PricesBeforeSaveTest.*"
  "test_sale_distribute DistributeChangeOutcomeTest.*"
  "test_stocktaking UnauditSaveOutcomeTest.*"
  "test_shop_purchase ShopPurchaseSaveOutcomeTest.*"
  "test_shop_purchase ShopPurchaseLostSaveTest.*"
  "test_centre   PermRoleSaveOutcomeTest.* copy_mb=320"
  "test_list     ListReloadScrolledTest.* copy_mb=320"
  "test_list     ListRowWriteOutcomeTest.*:ListTest.OneDeleteOfARowAtATime*"
  "test_shell    SessionWatchTest.*"
  "test_sweep    GonePageRequests.*"
  "test_bill     TypedFiguresTest.*"
  "test_outbound OutboundViewTest.TheBatch*:OutboundViewTest.AFill*:OutboundEntryPanelTest.TheBatch*"
  "test_centre   AppCentreDemoTest.AHeaderFilter* copy_mb=320"
  "test_centre   AppCentreDemoTest.ListFilterRows*:AppCentreDemoTest.ANarrowListOpens* copy_mb=320"
  "test_bill     RecordOverlayTest.*"
  "test_centre   EscUnderAWaitTest.* copy_mb=320"
  "test_centre   AccountSwitchStopTest.*:WaitsWithAWayOutTest.* copy_mb=320"
  "test_centre   MainTabReadsTest.* copy_mb=320"
  "test_centre   AddBillEntryTest.* copy_mb=320"
  "test_report_finance FinanceCheckTest.AnExportStopped*"
  "test_centre   PrintUnderTheMaskTest.* copy_mb=320"
  "test_bill     BillEditorGatesTest.APrint*"
  "test_printing PrintPagesTest.AGlobalSave*:PrintPagesTest.LocalAndGlobalSaves"
  "test_goods    GoodsDetailTest.AColourPicturePicked*:GoodsDetailTest.PicturesUpload*"
  "test_report_retail WxVipQrcodeTest.APageLeftWhileItsSessionIsRenewed*"
  "test_detail   RecordOpeningTest.* copy_mb=320"
  "test_centre   DemoReceiptRecordTest.* copy_mb=320"
  "test_receipt  ReceiptListTest.TheReportOpens*:ReceiptListTest.TheReportsRows*:ReceiptListTest.AReportRowsLostWrite*:ReceiptListTest.AReportRowNamingNoBill*:ReceiptListTest.AReportRowOpensOnlyTheBillItNames"
  "test_report_module ReportRowWriteTest.*"
  "test_purchase_order PurchaseModulePageTest.*"
  "test_bill     Kinds/GoodsRoadsPriceTest.*/customer_return_notice*:Kinds/GoodsRoadsPriceTest.*/order_*:Kinds/GoodsRoadsPriceTest.*/sale_*:Kinds/GoodsRoadsPriceTest.*/company_sale_*"
  "test_bill     Kinds/GoodsRoadsPriceTest.*/purchase*:Kinds/GoodsRoadsPriceTest.*/shop_purchase*:Kinds/GoodsRoadsPriceTest.*/warehouse_*"
  "test_bill     Kinds/GoodsRoadsPriceTest.*/shop_m*:Kinds/GoodsRoadsPriceTest.*/shop_pdstock*:Kinds/GoodsRoadsPriceTest.*/shop_re*"
  "test_sandbox_server SandboxStock.TheStockPagesOfOneGoodsGiveTheStockItemsAsked"
  "test_centre   RetailScanKeysTest.* copy_mb=320"
  "test_bill     BillEditorPageTest.ASaveThatCameToNothing*"
  "test_bill     CustomerPickWaitTest.*:BillEditorGatesTest.APrintOfSteps*"
  "test_centre   PriceTypeStopTest.* copy_mb=320"
  "test_centre   KeysAtASheetTest.* copy_mb=320"
  "test_centre   ScanToBarKeysTest.* copy_mb=320"
  "test_detail   DetailStateTest.AStoppedReadBack*"
  "test_account  AccountBindPageTest.ABindOnASilentServer*"
  "test_account  AccountFlowTest.ALogout*"
  "test_sandbox_server SandboxFaults.AReleaseBeforeAHold*"
  "test_centre   BillFillKeysTest.*DigitsTypedAtOnceAfterNewOnAReceipt* copy_mb=320"
  "test_messages WaitKinds.*"
  "test_centre   StoppedWriteTest.*:RecordPicturesTest.AnUploadStopped* copy_mb=320"
  "test_centre   LedgerKindsTest.* copy_mb=320"
  "test_retail   ShopDayTest.ASilentServer*"
  "test_goods_dict OptionSettingPageTest.AStopped*"
  "test_bill     BillClosedWhileOpeningTest.*"
  "test_warehouse_move WarehouseMoveEditorTest.TheMoveOutAuditsStockCheck*"
  "test_shop_receive ShopReceiveTest.TheComparisonRunsUnderTheSavesWait*"
  "test_shop_move ShopMoveTest.TheComparisonRunsUnderTheSavesWait*"
  "test_centre   KeyedWriteTest.* copy_mb=320"
  "test_report_retail OrderReportRowWriteTest.*"
  "test_report_retail GoodsStockV2Test.TheItemTypeOfAFailedRead*"
  "test_centre   ListCardKeysTest.TheMainPagesGoodsTabKeepsTheKeyboard* copy_mb=320"
  "test_report_finance SummaryTest.PageShowsItsFieldsAndSwitches*"
  "test_report_goods GoodsReportViewTest.StructureChipsToggle*:GoodsReportViewTest.DetailTabAppliesTheNewest*"
  "test_shop_fee ShopFeeTest.AFeeAuditedWhileItsPageShowsADraft*"
  "test_retail   ShopBillListTest.AHeaderPickWhileTheFilterReadTravelsIsTheOneRead"
  "test_report_module ModuleReportTest.SwipeActions*"
  "test_centre   ListReadsTest.*:WordsOnTopTest.* copy_mb=320"
)

# --programs: the test programs the list runs, one a line (what a build for it must make).
if [[ ${1:-} == --programs ]]; then
  for entry in "${TESTS[@]}"; do read -r program _ <<<"$entry"; echo "$program"; done | sort -u
  exit 0
fi

# What the copies of an entry share, and what one copy holds of its own unless its entry says.
SHARED_MB=600
COPY_MB=220

export QT_QPA_PLATFORM=offscreen
# Frugal copies, so that several entries fit at once: they keep 32 MB of freed memory back to
# catch a use after free instead of ASan's 256 MB (the quarantine and its shadow were a third of a
# copy), 64 KB of it per thread, and twelve frames of where a block was allocated and freed. Every
# check stays on; a use after free is still caught within the last 32 MB freed, and a report names
# twelve frames of each stack. A copy stopped for its time gets SIGABRT first, which the sanitizer
# answers with the stack it stood in (handle_abort). Options given by the caller come after, and win.
export ASAN_OPTIONS="quarantine_size_mb=32:thread_local_quarantine_size_kb=64:malloc_context_size=12:handle_abort=1:${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
kept="$BUILD/stress-logs"
rm -rf "$kept"

# Runs one entry's copies on one core; its folder gets each copy's log and exit code (and the
# output of the program that forked them).
run_entry() {
  local index=$1 core=$2 entry=$3
  local program filter env=()
  read -r program filter rest <<<"$entry"
  for assignment in $rest; do [[ $assignment == copy_mb=* ]] || env+=("$assignment"); done
  local exe
  exe=$(find "$BUILD/tests" -name "$program" -type f -perm -u+x | head -n 1)
  mkdir -p "$out/$index"
  if [[ -z "$exe" ]]; then
    echo "stress_tests: $program is not built in $BUILD" >"$out/$index/missing"
    return
  fi
  local began=$SECONDS
  (cd "$BUILD" && env "${env[@]}" CORVANE_TEST_COPIES="$COPIES" CORVANE_TEST_COPY_LOGS="$out/$index" \
     CORVANE_TEST_COPY_TIMEOUT="$LIMIT" taskset -c "$core" "$exe" --gtest_filter="$filter" >"$out/$index/copies.log" 2>&1)
  echo $((SECONDS - began)) >"$out/$index/seconds"
}

# Says how entry `index` went, once its copies have ended; false when it failed.
report_entry() {
  local index=$1 entry=${TESTS[$1]} program filter failed=0 copy log code why unmatched
  read -r program filter _ <<<"$entry"
  if [[ -e "$out/$index/missing" ]]; then
    cat "$out/$index/missing"
    return 1
  fi
  for copy in $(seq 1 "$COPIES"); do
    log="$out/$index/$copy.log"
    code=$(cat "$out/$index/$copy.rc" 2>/dev/null)
    why=""
    if [[ -z $code ]]; then
      why="it left no exit code (the program that forks the copies said: $(tail -n 5 "$out/$index/copies.log" | tr '\n' ' '))"
    elif [[ $code == 124 ]]; then
      why="over its time limit of ${LIMIT}s, in $(gtest_unfinished "$log")"
    elif [[ $code != 0 ]]; then
      why="exit code $code"
    else
      unmatched=$(gtest_unmatched "$filter" "$log" | tr '\n' ' ')
      [[ -n $unmatched ]] && why="no test ran under: $unmatched"
    fi
    [[ -z $why ]] && continue
    failed=$((failed + 1))
    echo "== $entry: copy $copy failed: $why"
    if [[ -e $log ]]; then
      gtest_failures "$log" | sed 's/^/   /'
      mkdir -p "$kept"
      cp "$log" "$kept/$program-$index-$copy.log"
      echo "   (its whole log: $kept/$program-$index-$copy.log)"
    fi
  done
  echo "stress: $entry: $failed of $COPIES copies failed ($(cat "$out/$index/seconds")s)"
  ((failed == 0))
}

# The memory an entry's copies hold together at their peak, in MB.
entry_mb() {
  local mb=$COPY_MB tokens
  read -ra tokens <<<"$1"
  for token in "${tokens[@]}"; do [[ $token == copy_mb=* ]] && mb=${token#copy_mb=}; done
  echo $((SHARED_MB + mb * COPIES))
}

# The cores this run may use (all of the computer's, or those it was started on with taskset).
cores=()
for range in $(awk '/^Cpus_allowed_list/ {gsub(",", " ", $2); print $2}' /proc/self/status); do
  if [[ $range == *-* ]]; then cores+=($(seq "${range%-*}" "${range#*-}")); else cores+=("$range"); fi
done
# As tools/test.sh sizes its run: five gigabytes of what is free now are left to the computer's
# other work.
budget_mb=$(( $(awk '/MemAvailable/ {print int($2 / 1024)}' /proc/meminfo) - 5 * 1024 ))
started=$(date +%s)
# Each running entry holds a core of its own and its copies' memory. The next entry to start is
# the first in the list whose memory is free (the list's order when all fit); when none fits, or
# no core is free, the run waits for one to end. An entry starts alone if it must.
declare -A core_of=() mb_of=() index_of=()
rc=0
# Frees what the entry that ended held and says how it went.
entry_ended() {
  local pid=$1
  free_cores+=("${core_of[$pid]}")
  used_mb=$((used_mb - mb_of[$pid]))
  report_entry "${index_of[$pid]}" || rc=1
  unset "core_of[$pid]" "mb_of[$pid]" "index_of[$pid]"
}
free_cores=("${cores[@]}")
pending=("${!TESTS[@]}")
used_mb=0
most_at_once=0
while ((${#pending[@]} > 0)); do
  pick=-1
  if ((${#free_cores[@]} > 0)); then
    for k in "${!pending[@]}"; do
      need=$(entry_mb "${TESTS[${pending[$k]}]}")
      if ((${#core_of[@]} == 0 || used_mb + need <= budget_mb)); then
        pick=$k
        break
      fi
    done
  fi
  if ((pick < 0)); then
    done_pid=""
    wait -n -p done_pid
    [[ -n $done_pid ]] || { echo "stress_tests: an entry's run was lost"; rc=1; break; }
    entry_ended "$done_pid"
    continue
  fi
  i=${pending[$pick]}
  unset "pending[$pick]"
  pending=("${pending[@]}")
  core=${free_cores[0]}
  free_cores=("${free_cores[@]:1}")
  echo "stress: started ${TESTS[$i]} on core $core"
  run_entry "$i" "$core" "${TESTS[$i]}" &
  core_of[$!]=$core
  mb_of[$!]=$need
  index_of[$!]=$i
  used_mb=$((used_mb + need))
  ((${#core_of[@]} > most_at_once)) && most_at_once=${#core_of[@]}
done
while ((${#core_of[@]} > 0)); do
  done_pid=""
  wait -n -p done_pid
  [[ -n $done_pid ]] || { echo "stress_tests: an entry's run was lost"; rc=1; break; }
  entry_ended "$done_pid"
done
echo "stress: $(( $(date +%s) - started ))s on ${#cores[@]} cores (up to $most_at_once suites at once in ${budget_mb} MB), $COPIES copies of each suite on one core"
exit $rc
