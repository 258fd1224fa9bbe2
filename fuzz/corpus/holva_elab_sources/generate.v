// Generate loops and branches that follow each instance's own parameters,
// arrays of instances, and ports whose ranges depend on parameters.
module gen_unit #(parameter W = 1, parameter ID = 0) (input wire [W-1:0] d, output wire [W-1:0] q);
    assign q = d;
endmodule

module gen_wide #(parameter W = 2) (input wire [W+3:4] d, output wire [0:W-1] q);
    assign q = d;
endmodule

module gen_block #(parameter LANES = 2, parameter MODE = "plain", parameter FAST = 0) (
    input  wire [LANES-1:0] d,
    output wire [LANES-1:0] q
);
    genvar i;
    generate
        for (i = 0; i < LANES; i = i + 1) begin : lane
            gen_unit #(.W(1), .ID(i * 10 + LANES)) u (.d(d[i]), .q(q[i]));
        end
        if (MODE == "wide") begin : with_wide
            gen_wide #(.W(LANES + 1)) u_wide (.d({(LANES+1){1'b0}}), .q());
        end else begin : without_wide
            gen_unit #(.W(LANES * 2), .ID(99)) u_alt (.d({(LANES*2){1'b0}}), .q());
        end
        case (FAST)
            1: begin : fast
                gen_unit #(.W(3), .ID(1)) u_fast (.d(3'd0), .q());
            end
            default: begin : slow
                gen_unit #(.W(5), .ID(2)) u_slow (.d(5'd0), .q());
            end
        endcase
    endgenerate
endmodule

module gen_top #(parameter COUNT = 3, parameter WIDTH = COUNT * 4) (
    input  wire [WIDTH-1:0] d,
    output wire [COUNT-1:0] q
);
    gen_block #(.LANES(COUNT)) u_block (.d(d[COUNT-1:0]), .q(q));
    gen_block #(.LANES(2), .MODE("wide"), .FAST(1)) u_block_wide (.d(2'b0), .q());
    gen_unit #(.W(4)) u_array [3:0] (.d(16'd0), .q());
    gen_unit u_array_up [0:1] (.d(2'b0), .q());
    gen_wide #(.W(COUNT)) u_range (.d({COUNT{1'b0}}), .q());
endmodule
